// Unpacking catalogue archives: good archives land whole in their folder; a hostile or broken one
// is refused with one line, leaves nothing anywhere (no staging folder, no destination, nothing
// outside), and an earlier good copy is replaced only by a good one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "catalogue/archive_builder.h"
#include "store/temp_dir.h"
#include "vrinko/catalogue/archive_unpacker.h"

using namespace vrinko;
using cattest::ArchiveEntry;
using cattest::buildArchive;
namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened gives an empty string, not an exception, so the
// content comparisons below fail with a readable mismatch.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every path under a folder, for "nothing else was written" checks.
std::vector<std::string> everything(const fs::path& dir) {
  std::vector<std::string> out;
  // The iterator's constructor throws when dir does not exist. Checks on cache() therefore also
  // need the unpacker to have left that parent folder standing, since these tests do not create it
  // themselves.
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
    out.push_back(fs::relative(it->path(), dir).string());
  // Directory iteration has no fixed order; sorting lets callers compare against a literal list,
  // which must itself be in sorted order.
  std::sort(out.begin(), out.end());
  return out;
}

// The destination sits one level inside cache(), so listing cache() shows both the unpacked folder
// and anything left beside it.
class UnpackerTest : public ::testing::Test {
 protected:
  storetest::TempDir tmp;
  fs::path cache() const { return tmp.path() / "cache"; }
  fs::path dest() const { return cache() / "stage"; }
};

}  // namespace

TEST_F(UnpackerTest, AGoodArchiveLandsWholeInItsFolder) {
  // Only scenes/ has a folder entry. The parents of art/deep/er/pic.svg have none, so the unpacker
  // has to create them from the file's name.
  const std::string a = buildArchive({{ArchiveEntry::Folder, "scenes/", ""},
                                      {ArchiveEntry::File, "scenes/stage.json", "{\"objects\":[]}"},
                                      {ArchiveEntry::File, "art/deep/er/pic.svg", "<svg/>"},
                                      {ArchiveEntry::File, "empty.txt", ""}});
  const UnpackResult r = unpackArchive(a, dest());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(readFile(dest() / "scenes/stage.json"), "{\"objects\":[]}");
  EXPECT_EQ(readFile(dest() / "art/deep/er/pic.svg"), "<svg/>");
  EXPECT_TRUE(fs::exists(dest() / "empty.txt"));
  // Four entries went in, but the result lists files only: the scenes/ folder is not counted, the
  // empty file is.
  EXPECT_EQ(r.files.size(), 3u);
  EXPECT_EQ(everything(cache()), (std::vector<std::string>{"stage", "stage/art", "stage/art/deep", "stage/art/deep/er",
                                                           "stage/art/deep/er/pic.svg", "stage/empty.txt",
                                                           "stage/scenes", "stage/scenes/stage.json"}));
}

TEST_F(UnpackerTest, EntryNamesThatLeaveTheFolderAreNotSafe) {
  // The name is judged part by part, not by where it ends up: a/.. and ./a stay within the folder
  // and are still refused.
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a/..", "./a", "a/./b", "a\\..\\b", "a\nb"})
    EXPECT_FALSE(isSafeEntryName(bad)) << bad;
  // Two dots count only as a whole path part, so ..a and a..b/c pass; a trailing or doubled slash
  // is accepted too.
  for (const char* good : {"a", "a/b.json", "scenes/", "a//b", "..a", "a..b/c"})
    EXPECT_TRUE(isSafeEntryName(good)) << good;
}

struct HostileCase {
  const char* what;
  std::vector<ArchiveEntry> entries;
  const char* errorPart;
};

// Each archive starts with a harmless file, so "nothing unpacked" means the whole archive was
// refused, not just the entry.
TEST_F(UnpackerTest, HostileArchivesAreRefusedWholeAndWriteNothingAnywhere) {
  // A sibling of cache(), two levels above the contents of dest(). From cache/stage,
  // ../../outside/up.txt would reach this folder, while a/../../outside/up.txt would reach
  // cache/outside, which the listing of cache() would show.
  const fs::path outside = tmp.path() / "outside";
  const std::string huge(300 * 1024, 'h');
  const std::vector<HostileCase> cases = {
      {"absolute path",
       {{ArchiveEntry::File, "ok.txt", "fine"}, {ArchiveEntry::File, (outside / "abs.txt").string(), "evil"}},
       "would land outside the cache"},
      {"dot-dot",
       {{ArchiveEntry::File, "ok.txt", "fine"}, {ArchiveEntry::File, "../../outside/up.txt", "evil"}},
       "would land outside the cache"},
      {"dot-dot inside",
       {{ArchiveEntry::File, "ok.txt", "fine"}, {ArchiveEntry::File, "a/../../outside/up.txt", "evil"}},
       "would land outside the cache"},
      {"symlink out",
       {{ArchiveEntry::File, "ok.txt", "fine"},
        {ArchiveEntry::Symlink, "link", outside.string()},
        {ArchiveEntry::File, "link/through.txt", "evil"}},
       "is a link"},
      {"relative symlink",
       {{ArchiveEntry::File, "ok.txt", "fine"}, {ArchiveEntry::Symlink, "up", "../../outside"}},
       "is a link"},
      {"hard link",
       {{ArchiveEntry::File, "ok.txt", "fine"}, {ArchiveEntry::Hardlink, "hard", "/etc/passwd"}},
       "is a link"},
      {"huge entry", {{ArchiveEntry::File, "ok.txt", "fine"}, {ArchiveEntry::File, "big.bin", huge}}, "too big"},
      {"same name twice",
       {{ArchiveEntry::File, "ok.txt", "fine"}, {ArchiveEntry::File, "ok.txt", "again"}},
       "cannot write"},
  };
  UnpackLimits limits;
  // The huge entry holds 307200 bytes against this cap of 262144. Its repeated letter compresses
  // to very little, so the cap has to apply to the unpacked size, not the archive's.
  limits.maxEntryBytes = 256 * 1024;
  for (const auto& c : cases) {
    // The folder must exist for the listing below, and so that a link to it would really lead
    // somewhere: a followed link would then leave a file to find.
    fs::create_directories(outside);
    const UnpackResult r = unpackArchive(buildArchive(c.entries), dest(), limits);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.what << ": " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what << ": one line";
    EXPECT_FALSE(fs::exists(dest())) << c.what;
    EXPECT_TRUE(everything(cache()).empty()) << c.what << ": the staging folder is gone";
    EXPECT_TRUE(everything(outside).empty()) << c.what << ": nothing outside the cache";
    EXPECT_FALSE(fs::exists(tmp.path() / "up.txt")) << c.what;
  }
}

TEST_F(UnpackerTest, TheTotalCapCountsTheBytesAsTheyArrive) {
  UnpackLimits limits;
  limits.maxEntryBytes = 1000;
  // Each file is under the entry cap, so only the sum can refuse the archive: 900, then 1800, then
  // 2700, which passes 2500 in the third file. The first two must then be cleaned up as well.
  limits.maxTotalBytes = 2500;
  const std::string a = buildArchive({{ArchiveEntry::File, "a", std::string(900, 'a')},
                                      {ArchiveEntry::File, "b", std::string(900, 'b')},
                                      {ArchiveEntry::File, "c", std::string(900, 'c')}});
  const UnpackResult r = unpackArchive(a, dest(), limits);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("more than 2500 bytes"), std::string::npos) << r.error;
  EXPECT_TRUE(everything(cache()).empty());
}

TEST_F(UnpackerTest, BrokenArchivesLeaveAnEarlierGoodCopyInPlace) {
  ASSERT_TRUE(unpackArchive(buildArchive({{ArchiveEntry::File, "keep.txt", "v1"}}), dest()).ok);
  // keep.txt comes first and the noise hardly compresses, so cutting the archive in half falls
  // inside "more", after a complete v2 of keep.txt. An unpacker writing straight into the
  // destination would already have replaced v1.
  const std::string good =
      buildArchive({{ArchiveEntry::File, "keep.txt", "v2"}, {ArchiveEntry::File, "more", cattest::noise(50000)}});
  for (const std::string& broken :
       {good.substr(0, good.size() / 2), std::string("not an archive at all"), std::string()}) {
    const UnpackResult r = unpackArchive(broken, dest());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(readFile(dest() / "keep.txt"), "v1");
    EXPECT_EQ(everything(cache()), (std::vector<std::string>{"stage", "stage/keep.txt"}));
  }
  // The uncut archive succeeds over the existing folder, which shows that the cut caused the
  // earlier refusal and that a standing copy does not block an update.
  ASSERT_TRUE(unpackArchive(good, dest()).ok);
  EXPECT_EQ(readFile(dest() / "keep.txt"), "v2");
}

// libarchive gives no error text for some broken inputs (a gzip stream cut inside its trailer
// fails while opening with none); the refusal still has to name a reason, not crash on it.
TEST_F(UnpackerTest, BrokenArchivesWithoutAnErrorTextAreRefusedWithAReason) {
  const std::string gz = buildArchive({{ArchiveEntry::File, "a.txt", cattest::noise(5000)}});
  const std::string tar = buildArchive({{ArchiveEntry::File, "a.txt", cattest::noise(5000)}}, false);
  // A gzip trailer is 8 bytes and its fixed header 10, so the cases cut inside the trailer, just
  // before it, and where the compressed data would begin. The plain tar keeps one 512-byte header
  // and 512 of the file's 5000 bytes.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"gzip without the last byte", gz.substr(0, gz.size() - 1)},
      {"gzip without its trailer", gz.substr(0, gz.size() - 8)},
      {"gzip cut in the header", gz.substr(0, 10)},
      {"tar cut inside a file", tar.substr(0, 1024)},
  };
  for (const auto& [what, bytes] : cases) {
    const UnpackResult r = unpackArchive(bytes, dest());
    EXPECT_FALSE(r.ok) << what;
    const auto colon = r.error.find(": ");
    // This has to stop the test: with npos, colon + 2 would wrap round to 1 and the next check
    // would pass for nearly any text.
    ASSERT_NE(colon, std::string::npos) << what << ": " << r.error;
    EXPECT_GT(r.error.size(), colon + 2) << what << ": a reason follows: " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << what;
    EXPECT_FALSE(fs::exists(dest())) << what;
    EXPECT_TRUE(everything(cache()).empty()) << what;
  }
}
