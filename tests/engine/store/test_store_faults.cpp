// The store under a bad day: a corrupt file is set aside, every other failure to open (locked,
// unreadable, read-only folder, full disk) leaves the file exactly as it was and saves nothing,
// rows the store could not have written are skipped, and instances started together share one
// data folder without setting the live store aside.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "store/temp_dir.h"
#include "vrinko/core/log.h"
#include "vrinko/store/data_folder.h"
#include "vrinko/store/key_value_store.h"

using namespace vrinko;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Runs fn in a child process and returns its exit code. Root reads and writes whatever the
// permission bits say, so when the tests run as root the child becomes "nobody" first.
int inUnprivilegedChild(const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    ::_exit(fn());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

class StoreFaults : public ::testing::Test {
 protected:
  StoreFaults() {
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::replace);  // the child may enter it
    std::filesystem::create_directories(folder.path());
    fs::permissions(folder.path(), fs::perms::all, fs::perm_options::replace);
    auto s = KeyValueStore::open(folder);
    s->setInt("DarkMode", 1);
    s->setString("List_Records", "{\"allRecordClipInfo\":[]}");
    EXPECT_TRUE(s->save());
    s.reset();  // the last connection checkpoints: the store is one file
    fs::permissions(file(), fs::perms::all, fs::perm_options::replace);
    before = bytesOf(file());
  }
  ~StoreFaults() override {
    std::error_code ec;
    fs::permissions(folder.path(), fs::perms::all, fs::perm_options::replace, ec);
    fs::permissions(file(), fs::perms::all, fs::perm_options::replace, ec);
  }
  fs::path file() const { return folder.path() / KeyValueStore::kFileName; }

  storetest::TempDir dir;
  DataFolder folder{dir.path() / "vrinko"};
  std::string before;
};

// What a child checks after opening a store it may not write: the codes say which check failed.
int expectKeptUntouched(const fs::path& file, bool valuesReadable) {
  Log::beginCapture();
  auto s = KeyValueStore::openFile(file.string());
  const auto opening = Log::endCapture();
  if (s->writable()) return 1;
  if (!s->movedAside().empty()) return 2;
  if (opening.size() != 1 || opening[0].text.find("nothing will be saved") == std::string::npos) return 3;
  if (valuesReadable && (s->getInt("DarkMode") != 1 || !s->has("List_Records"))) return 4;
  s->setInt("DarkMode", 0);
  Log::beginCapture();
  if (s->save() || s->save()) return 5;
  if (!Log::endCapture().empty()) return 6;  // the opening line said it all
  if (s->getInt("DarkMode") != 0) return 7;  // the game goes on with what it set
  return 0;
}

TEST_F(StoreFaults, AnUnreadableStoreIsKeptAndNotWrittenOver) {
  fs::permissions(file(), fs::perms::none, fs::perm_options::replace);
  EXPECT_EQ(inUnprivilegedChild([&] { return expectKeptUntouched(file(), false); }), 0);
  fs::permissions(file(), fs::perms::all, fs::perm_options::replace);
  EXPECT_EQ(bytesOf(file()), before);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{KeyValueStore::kFileName});
}

TEST_F(StoreFaults, AStoreInAReadOnlyFolderIsReadButNeitherWrittenNorMoved) {
  fs::permissions(folder.path(),
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  EXPECT_EQ(inUnprivilegedChild([&] { return expectKeptUntouched(file(), true); }), 0);
  EXPECT_EQ(bytesOf(file()), before);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{KeyValueStore::kFileName});
}

TEST_F(StoreFaults, ADataFolderThatCannotBeEnteredIsReportedNotThrown) {
  fs::permissions(folder.path(), fs::perms::owner_read, fs::perm_options::replace);
  EXPECT_EQ(inUnprivilegedChild([&] {
              DataFolder f(folder.path());
              if (!f.list().empty() || f.readAll("anything").has_value() || f.writeAll("x", "y")) return 1;
              return expectKeptUntouched(file(), false);
            }),
            0);
  fs::permissions(folder.path(), fs::perms::all, fs::perm_options::replace);
  EXPECT_EQ(bytesOf(file()), before);
}

TEST_F(StoreFaults, AFullDiskFailsTheSaveAndKeepsTheLastOne) {
  // RLIMIT_FSIZE makes every write past the file's size fail as a full disk would.
  EXPECT_EQ(inUnprivilegedChild([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              auto s = KeyValueStore::openFile(file().string());
              if (!s->writable()) return 1;
              const rlimit limit{0, 0};
              if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
              s->setString("List_Records", std::string(200000, 'x'));
              if (s->save()) return 3;
              return s->getString("List_Records").size() == 200000 ? 0 : 4;
            }),
            0);
  auto s = KeyValueStore::open(folder);
  EXPECT_EQ(s->movedAside(), "");
  EXPECT_EQ(s->getString("List_Records"), "{\"allRecordClipInfo\":[]}");
  EXPECT_EQ(s->getInt("DarkMode"), 1);
}

TEST_F(StoreFaults, ALockHeldForAMomentIsWaitedFor) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // In WAL mode readers pass a writer; exclusive locking mode shuts everybody out, as an
  // instance that is recovering or checkpointing does.
  ASSERT_EQ(
      sqlite3_exec(other,
                   "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE kv SET value = 2 WHERE key = 'DarkMode';",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });
  auto s = KeyValueStore::open(folder);
  release.join();
  EXPECT_TRUE(s->writable());
  EXPECT_EQ(s->movedAside(), "");
  EXPECT_EQ(s->getInt("DarkMode"), 2);  // what the other instance committed
}

TEST_F(StoreFaults, ALockThatStaysIsAFaultNotCorruption) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  Log::beginCapture();
  auto s = KeyValueStore::open(folder);
  const auto lines = Log::endCapture();
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(s->writable());
  EXPECT_EQ(s->movedAside(), "");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("nothing will be saved"), std::string::npos) << lines[0].text;
  s->setInt("DarkMode", 0);
  EXPECT_FALSE(s->save());
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{KeyValueStore::kFileName});
  EXPECT_EQ(KeyValueStore::open(folder)->getInt("DarkMode"), 1);
}

TEST_F(StoreFaults, RowsTheStoreCouldNotHaveWrittenAreSkippedOnce) {
  fs::remove(file());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  // A table of another shape (no NOT NULL) holding a NULL key, an unknown type and a float no
  // float can hold, next to good rows.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE kv (key TEXT PRIMARY KEY, type INTEGER, value);"
                         "INSERT INTO kv VALUES (NULL, 0, 5), ('odd', 9, 1), ('huge', 1, 1e300), ('nan', 1, NULL),"
                         " ('DarkMode', 0, 1), ('Volume', 1, 0.5), ('Name', 2, NULL);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  Log::beginCapture();
  auto s = KeyValueStore::open(folder);
  const auto lines = Log::endCapture();
  EXPECT_EQ(s->movedAside(), "");
  EXPECT_TRUE(s->writable());
  EXPECT_EQ(s->getInt("DarkMode"), 1);
  EXPECT_FLOAT_EQ(s->getFloat("Volume"), 0.5f);
  EXPECT_FLOAT_EQ(s->getFloat("nan", -1), 0.0f);  // NULL reads as 0, which a float can hold
  EXPECT_EQ(s->getString("Name", "x"), "");
  EXPECT_FALSE(s->has("odd"));
  EXPECT_FALSE(s->has("huge"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("has 3 rows"), std::string::npos) << lines[0].text;
}

// Tables of another shape than the store's own, each holding a row with a NULL key: the good
// rows are carried into a table of the store's shape, the old table stays inside the file, and
// saves go on in this session and the next.
struct OtherShape {
  const char* name;
  const char* create;
};
class StoreOfAnotherShape : public StoreFaults, public ::testing::WithParamInterface<OtherShape> {};

std::vector<std::string> tablesIn(const fs::path& file) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr) ==
        SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

TEST_P(StoreOfAnotherShape, IsCarriedOverAndSavesGoOn) {
  fs::remove(file());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  const std::string sql = std::string(GetParam().create) +
                          "; INSERT INTO kv VALUES (NULL, 2, 'lost'), ('DarkMode', 0, 1), ('List_Records', 2, "
                          "'{\"allRecordClipInfo\":[]}'), ('odd', 9, 1)";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  {
    auto s = KeyValueStore::open(folder);
    EXPECT_TRUE(s->writable());
    EXPECT_EQ(s->movedAside(), "");
    EXPECT_EQ(s->getInt("DarkMode"), 1);
    EXPECT_FALSE(s->has("odd"));
    s->setInt("DarkMode", 0);
    s->setString("List_Records", "{\"allRecordClipInfo\":[{\"name\":\"beat\",\"indexType\":3}]}");
    EXPECT_TRUE(s->save());
  }
  {
    auto s = KeyValueStore::open(folder);  // a later session
    EXPECT_TRUE(s->writable());
    EXPECT_EQ(s->getInt("DarkMode", -1), 0);
    EXPECT_EQ(s->getString("List_Records"), "{\"allRecordClipInfo\":[{\"name\":\"beat\",\"indexType\":3}]}");
    s->setInt("Later", 7);
    EXPECT_TRUE(s->save());
  }
  EXPECT_EQ(KeyValueStore::open(folder)->getInt("Later"), 7);
  // The old rows, the NULL key among them, are kept in the file for whoever wants to look.
  const auto tables = tablesIn(file());
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0], "kv");
  EXPECT_EQ(tables[1].rfind("kv_", 0), 0u) << tables[1];
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  const std::string count = "SELECT count(*) FROM \"" + tables[1] + "\" WHERE key IS NULL";
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, count.c_str(), -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, StoreOfAnotherShape,
    ::testing::Values(OtherShape{"NoPrimaryKey", "CREATE TABLE kv (key TEXT, type INTEGER, value)"},
                      OtherShape{"NullableKey", "CREATE TABLE kv (key TEXT PRIMARY KEY, type INTEGER, value)"}),
    [](const auto& shape) { return std::string(shape.param.name); });

TEST_F(StoreFaults, AFifoAtTheStoresNameIsSetAsideWithoutBlocking) {
  fs::remove(file());
  ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
  auto s = KeyValueStore::open(folder);
  EXPECT_NE(s->movedAside(), "");
  EXPECT_TRUE(s->writable());
  s->setInt("fresh", 1);
  EXPECT_TRUE(s->save());
}

TEST(StoreInstances, FourInstancesStartingTogetherShareOneFolder) {
  // Every round starts from an empty folder, the case where the first instance creates the
  // database while the others open it.
  for (int round = 0; round < 10; ++round) {
    storetest::TempDir dir;
    const DataFolder folder(dir.path() / "vrinko");
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        auto s = KeyValueStore::open(folder);
        if (!s->movedAside().empty()) ::_exit(1);
        if (!s->writable()) ::_exit(2);
        s->setInt("instance" + std::to_string(i), round);
        ::_exit(s->save() ? 0 : 3);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
    }
    auto s = KeyValueStore::open(folder);
    EXPECT_EQ(s->movedAside(), "");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->getInt("instance" + std::to_string(i), -1), round) << "round " << round;
    for (const auto& name : namesIn(folder.path())) EXPECT_EQ(name.find("broken"), std::string::npos) << name;
  }
}

}  // namespace
