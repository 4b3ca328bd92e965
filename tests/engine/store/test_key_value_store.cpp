// The key-value store: typed values with defaults, durable saves (tested by killing a process
// right after it saved) and broken databases moved aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "store/temp_dir.h"
#include "vrinko/core/log.h"
#include "vrinko/store/data_folder.h"
#include "vrinko/store/key_value_store.h"

using namespace vrinko;

namespace {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  storetest::TempDir dir;
  // Reads dir.path(), so dir must stay declared above it: members are initialised in declaration
  // order.
  DataFolder folder{dir.path() / "vrinko"};
};

TEST_F(KeyValueStoreTest, TypedValuesDefaultsHasAndDelete) {
  auto s = KeyValueStore::open(folder);
  EXPECT_FALSE(s->has("DarkMode"));
  EXPECT_EQ(s->getInt("DarkMode", 7), 7);
  s->setInt("DarkMode", 1);
  s->setFloat("Volume", 0.25f);
  s->setString("List_Records", "{\"allRecordClipInfo\":[]}");
  EXPECT_TRUE(s->has("DarkMode"));
  EXPECT_EQ(s->getInt("DarkMode"), 1);
  EXPECT_FLOAT_EQ(s->getFloat("Volume"), 0.25f);
  EXPECT_EQ(s->getString("List_Records"), "{\"allRecordClipInfo\":[]}");
  EXPECT_EQ(s->getString("DarkMode", "other type"), "other type");  // stored as an integer
  s->deleteKey("Volume");
  EXPECT_FALSE(s->has("Volume"));
  EXPECT_FLOAT_EQ(s->getFloat("Volume", 2.5f), 2.5f);
}

TEST_F(KeyValueStoreTest, SavedValuesComeBackAndUnsavedOnesDoNot) {
  {
    // The inner scope releases this store before the next open, so the checks after it read what
    // reached the disk, not values held in memory.
    auto s = KeyValueStore::open(folder);
    s->setInt("Accent", 3);
    // The length is given because the text holds a zero byte: z, two bytes of UTF-8, the zero and
    // x make 5. Without it the string would end after 3.
    s->setString("Name", std::string("z\xC3\xBC\0x", 5));
    s->setString("Zindle_unlock", "");
    s->setInt("Gone", 1);
    ASSERT_TRUE(s->save());
    // Gone was part of the first save, so the second save has to remove it from the file as well
    // as write changed values.
    s->deleteKey("Gone");
    s->setInt("Accent", 4);
    ASSERT_TRUE(s->save());
    s->setInt("NeverSaved", 1);
  }
  auto s = KeyValueStore::open(folder);
  EXPECT_EQ(s->getInt("Accent"), 4);
  EXPECT_EQ(s->getString("Name"), std::string("z\xC3\xBC\0x", 5));
  EXPECT_TRUE(s->has("Zindle_unlock"));
  EXPECT_FALSE(s->has("Gone"));
  EXPECT_FALSE(s->has("NeverSaved"));
  s->deleteAll();
  ASSERT_TRUE(s->save());
  EXPECT_FALSE(KeyValueStore::open(folder)->has("Accent"));
}

TEST_F(KeyValueStoreTest, AProcessKilledRightAfterASaveLosesNothing) {
  constexpr int kKeys = 200;
  // The fork comes before any open in this test, because an SQLite connection must not be carried
  // into a child process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto s = KeyValueStore::open(folder);
    for (int i = 0; i < kKeys; ++i) {
      s->setInt("int" + std::to_string(i), i * 3);
      s->setFloat("float" + std::to_string(i), static_cast<float>(i) / 8);
      s->setString("text" + std::to_string(i), "value " + std::to_string(i));
      // Saves fall at i = 49, 99, 149 and 199, so the last one covers all 200 keys. kKeys has to
      // stay a multiple of 50: with 210, keys 200 to 209 would never be saved. _exit skips the
      // exit handlers inherited from the parent.
      if (i % 50 == 49 && !s->save()) ::_exit(3);
    }
    s->setInt("afterTheLastSave", 1);
    ::kill(::getpid(), SIGKILL);
    ::_exit(4);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // An exit code of 3 means a save failed; 4 means the child outlived its own kill.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  auto s = KeyValueStore::open(folder);
  EXPECT_EQ(s->movedAside(), "");
  for (int i = 0; i < kKeys; ++i) {
    // The default of -1 cannot equal i * 3, so a missing key fails even at i = 0, where a default
    // of 0 would hide it.
    ASSERT_EQ(s->getInt("int" + std::to_string(i), -1), i * 3) << i;
    ASSERT_FLOAT_EQ(s->getFloat("float" + std::to_string(i), -1), static_cast<float>(i) / 8) << i;
    ASSERT_EQ(s->getString("text" + std::to_string(i)), "value " + std::to_string(i)) << i;
  }
  EXPECT_FALSE(s->has("afterTheLastSave"));
}

TEST_F(KeyValueStoreTest, ABrokenDatabaseIsMovedAsideAndReported) {
  ASSERT_TRUE(folder.ensureExists());
  const auto file = folder.path() / KeyValueStore::kFileName;
  std::string garbage;
  for (int i = 0; i < 200; ++i) garbage += "this is not a database file. ";
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // the store opens it.
  std::ofstream(file, std::ios::binary) << garbage;

  Log::beginCapture();
  auto s = KeyValueStore::open(folder);
  const auto lines = Log::endCapture();

  ASSERT_NE(s->movedAside(), "");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].text, "The key-value store " + file.string() + " cannot be used (file is not a database); it was moved to " +
                               s->movedAside() + " and a new store was started");
  std::ifstream aside(s->movedAside(), std::ios::binary);
  std::stringstream kept;
  kept << aside.rdbuf();
  EXPECT_EQ(kept.str(), garbage);  // the old bytes are all still there
  s->setInt("fresh", 1);
  ASSERT_TRUE(s->save());
  EXPECT_EQ(KeyValueStore::open(folder)->getInt("fresh"), 1);
}

}  // namespace
