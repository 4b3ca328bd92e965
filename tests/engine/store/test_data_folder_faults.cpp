// Data folder files on a bad day: names that are FIFOs or links when they are opened, writers
// racing on one name, and a kill in the middle of writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "store/temp_dir.h"
#include "vrinko/store/data_folder.h"
#include "vrinko/store/key_value_store.h"

using namespace vrinko;
namespace fs = std::filesystem;

namespace {

TEST(DataFolderFaults, FifosAndLinksAtANameAreRefusedWithoutBlocking) {
  storetest::TempDir dir;
  DataFolder folder(dir.path());
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.json").c_str(), 0644), 0);
  EXPECT_FALSE(folder.readAll("pipe.json").has_value());  // would block forever on a plain open
  EXPECT_FALSE(folder.open("pipe.json"));
  EXPECT_FALSE(folder.create("pipe.json"));
  // A link inside the folder to a file inside it passes the name check; the open itself refuses
  // to follow it, so a link swapped in after the check cannot redirect a write.
  ASSERT_TRUE(folder.writeAll("real.json", "{}"));
  fs::create_symlink(dir.path() / "real.json", dir.path() / "link.json");
  EXPECT_FALSE(folder.create("link.json"));
  EXPECT_EQ(*folder.readAll("real.json"), "{}");
}

TEST(DataFolderFaults, WritersRacingOnOneNameLeaveOneWholeFile) {
  storetest::TempDir dir;
  DataFolder folder(dir.path());
  auto body = [](int writer) { return std::string(50000 + writer, static_cast<char>('a' + writer)); };
  std::vector<pid_t> children;
  for (int w = 0; w < 3; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0; i < 100; ++i)
        if (!folder.writeAll("recordings.json", body(w))) ::_exit(1);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string last = *folder.readAll("recordings.json");
  bool whole = false;
  for (int w = 0; w < 3; ++w) whole = whole || last == body(w);
  EXPECT_TRUE(whole) << "a mixed or cut file of " << last.size() << " bytes";
  EXPECT_EQ(folder.list(), std::vector<std::string>{"recordings.json"});  // no temporary file left
}

// Kill -9 at random moments while a process saves settings to the store and writes a file with
// writeAll, over many cycles: after each kill, the last save the process acknowledged is there,
// and neither the store nor the file is ever found half-written. VRINKO_KILL_CYCLES sets the
// number of cycles (10 here; the hundred-cycle run is in docs/RELIABILITY.md).
TEST(Durability, KilledMidSaveTheLastAcknowledgedSaveSurvives) {
  const char* env = std::getenv("VRINKO_KILL_CYCLES");
  const int cycles = env ? std::atoi(env) : 10;
  storetest::TempDir dir;
  DataFolder folder(dir.path() / "vrinko");
  std::mt19937 rng(12345);
  int lastSaved = -1, lastWritten = -1, survivedAfterKill = 0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      auto store = KeyValueStore::open(folder);
      for (int n = store->getInt("counter", -1) + 1;; ++n) {
        // One save changes three settings; all three must always agree.
        store->setInt("counter", n);
        store->setFloat("volume", static_cast<float>(n % 100) / 100);
        store->setString("name", "save " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 500), '.'));
        if (!store->save()) ::_exit(3);
        const std::string ack = "s" + std::to_string(n) + "\n";
        if (::write(fds[1], ack.data(), ack.size()) < 0) ::_exit(4);
        const std::string text =
            std::to_string(n) + ":" + std::string(static_cast<std::size_t>(1000 + n % 7000), 'x') + ":end";
        if (!folder.writeAll("settings_copy.txt", text)) ::_exit(5);
        const std::string ack2 = "w" + std::to_string(n) + "\n";
        if (::write(fds[1], ack2.data(), ack2.size()) < 0) ::_exit(4);
      }
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(2000, 60000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself with " << WEXITSTATUS(status);
    std::string acks;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) acks.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    std::istringstream lines(acks);
    for (std::string line; std::getline(lines, line);) {
      if (line.size() < 2) continue;  // a line cut by the kill is no acknowledgement
      (line[0] == 's' ? lastSaved : lastWritten) = std::stoi(line.substr(1));
    }

    auto store = KeyValueStore::open(folder);
    ASSERT_EQ(store->movedAside(), "") << "cycle " << cycle;
    const int counter = store->getInt("counter", -1);
    // The save in flight at the kill may or may not have made it; nothing acknowledged is lost.
    ASSERT_GE(counter, lastSaved) << "cycle " << cycle;
    ASSERT_LE(counter, lastSaved + 1) << "cycle " << cycle;
    if (counter < 0) {
      // Killed before its first save reached the disk (a loaded machine): nothing was stored at all.
      ASSERT_FLOAT_EQ(store->getFloat("volume", -1), -1) << "cycle " << cycle;
      ASSERT_EQ(store->getString("name"), "") << "cycle " << cycle;
    } else {
      ASSERT_FLOAT_EQ(store->getFloat("volume", -1), static_cast<float>(counter % 100) / 100) << "cycle " << cycle;
      ASSERT_EQ(store->getString("name"),
                "save " + std::to_string(counter) + std::string(static_cast<std::size_t>(counter % 500), '.'))
          << "cycle " << cycle;
    }
    if (counter > lastSaved) ++survivedAfterKill;
    lastSaved = counter;

    if (const auto text = folder.readAll("settings_copy.txt")) {
      const auto colon = text->find(':');
      ASSERT_NE(colon, std::string::npos) << "cycle " << cycle;
      const int n = std::stoi(text->substr(0, colon));
      ASSERT_EQ(*text, std::to_string(n) + ":" + std::string(static_cast<std::size_t>(1000 + n % 7000), 'x') + ":end")
          << "a half-written file was taken for a whole one in cycle " << cycle;
      ASSERT_GE(n, lastWritten) << "cycle " << cycle;
    } else {
      ASSERT_EQ(lastWritten, -1) << "an acknowledged file is gone in cycle " << cycle;
    }
  }
  RecordProperty("saves", lastSaved + 1);
  RecordProperty("inFlightSavesThatSurvived", survivedAfterKill);
  EXPECT_GT(lastSaved, cycles);  // the kills did land among saves, not before the first one
}

}  // namespace
