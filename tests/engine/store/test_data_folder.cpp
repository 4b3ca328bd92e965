// The data folder: where it is, what names it accepts, and its file operations.
#include <gtest/gtest.h>

#include <cstdlib>

#include "store/temp_dir.h"
#include "vrinko/store/data_folder.h"

using namespace vrinko;

namespace {

// Checks where the data folder lies, which names it accepts, and what its file operations leave on
// disk. One set of names is put to isSafeName(), resolve() and create(), which must agree, and a
// link shows that a harmless-looking name can still be refused for where it leads. The tests that
// touch the disk place the data folder below a temporary one, so a name that climbed out by one
// level would still land in a folder that is removed afterwards.
TEST(DataFolder, DefaultPathFollowsXdgDataHomeThenHome) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const std::string keep = savedXdg ? savedXdg : "";
  ::setenv("XDG_DATA_HOME", "/somewhere/data", 1);
  EXPECT_EQ(DataFolder::defaultPath(), std::filesystem::path("/somewhere/data/vrinko"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DataFolder::defaultPath(), std::filesystem::path(std::getenv("HOME")) / ".local/share/vrinko");
  if (savedXdg) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
}

struct NameCase {
  const char* name;
  bool allowed;
};

class DataFolderNames : public ::testing::TestWithParam<NameCase> {};

// The folder does not exist yet, so for allowed names create() must also make the folders on the
// way, as for analytics/events.log.
TEST_P(DataFolderNames, OnlyNamesThatStayInsideAreAllowed) {
  storetest::TempDir dir;
  DataFolder folder(dir.path() / "vrinko");
  EXPECT_EQ(DataFolder::isSafeName(GetParam().name), GetParam().allowed);
  EXPECT_EQ(folder.resolve(GetParam().name).has_value(), GetParam().allowed);
  EXPECT_EQ(static_cast<bool>(folder.create(GetParam().name)), GetParam().allowed);
}

// a/../../beat.wav enters one folder and climbs two, ending outside, though it does not begin with
// dots.
INSTANTIATE_TEST_SUITE_P(Names, DataFolderNames,
                         ::testing::Values(NameCase{"beat.wav", true}, NameCase{"My Beat 2.wav", true},
                                           NameCase{"analytics/events.log", true}, NameCase{"", false},
                                           NameCase{"/etc/passwd", false}, NameCase{"../beat.wav", false},
                                           NameCase{"a/../../beat.wav", false}, NameCase{"./beat.wav", false},
                                           NameCase{"a//b", false}, NameCase{"dir/", false},
                                           NameCase{"bad\nname", false}, NameCase{"back\\slash", false}));

TEST(DataFolder, ALinkThatLeadsOutIsRefused) {
  storetest::TempDir dir;
  DataFolder folder(dir.path() / "vrinko");
  // The folder must be there before a link can be made in it; the link points to its parent.
  ASSERT_TRUE(folder.ensureExists());
  std::filesystem::create_directory_symlink(dir.path(), folder.path() / "out");
  EXPECT_FALSE(folder.resolve("out/beat.wav").has_value());
  EXPECT_FALSE(folder.create("out/beat.wav"));
}

TEST(DataFolder, CreateWriteSeekLengthExistsRemove) {
  storetest::TempDir dir;
  DataFolder folder(dir.path() / "new" / "vrinko");  // created on first use
  EXPECT_FALSE(folder.exists("take.wav"));
  // A missing file has length -1, which sets it apart from an empty one with length 0.
  EXPECT_EQ(folder.length("take.wav"), -1);
  {
    DataFile f = folder.create("take.wav");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f.write("RIFF0000WAVE"));
    ASSERT_TRUE(f.write("data"));
    // 12 bytes and then 4: the second write continues where the first ended.
    EXPECT_EQ(f.length(), 16);
    // Overwrites bytes 4 to 7: the position moves to 8, while the length stays 16 because nothing
    // was added at the end.
    ASSERT_TRUE(f.seek(4));  // a header is patched once the length is known
    ASSERT_TRUE(f.write("1234"));
    EXPECT_EQ(f.position(), 8);
    EXPECT_EQ(f.length(), 16);
  }
  EXPECT_TRUE(folder.exists("take.wav"));
  EXPECT_EQ(folder.length("take.wav"), 16);
  EXPECT_EQ(folder.readAll("take.wav"), std::optional<std::string>("RIFF1234WAVEdata"));
  {
    // Opening alone empties the file, even when nothing is written afterwards.
    DataFile again = folder.create("take.wav");  // create replaces
    ASSERT_TRUE(again);
  }
  EXPECT_EQ(folder.length("take.wav"), 0);
  ASSERT_TRUE(folder.writeAll("list.json", "{}"));
  // Expected in name order: list.json comes first although take.wav was created before it.
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"list.json", "take.wav"}));
  EXPECT_TRUE(folder.remove("take.wav"));
  EXPECT_FALSE(folder.exists("take.wav"));
  // Removing a name that is already gone reports false.
  EXPECT_FALSE(folder.remove("take.wav"));
}

}  // namespace
