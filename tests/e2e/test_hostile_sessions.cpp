// Sessions given what an attacker or a bad day gives them: numbers past every range, files that
// are folders or FIFOs, outputs that cannot be written, names that are not UTF-8. Each must end
// with an exit code other than 0 and one line naming what was wrong, or, where the input is
// merely odd, succeed; none may crash, hang or report a lost output as a success.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

struct HostileRun {
  const char* name;
  const char* script;  // written to session.txt; nullptr: no script file is written
  const char* args;
  int exitCode;
  const char* mentions;
};

class HostileSession : public ::testing::TestWithParam<HostileRun> {
 protected:
  SessionFolder folder{std::string("hostile_") + GetParam().name};
};

TEST_P(HostileSession, EndsWithOneClearLine) {
  const HostileRun& c = GetParam();
  std::filesystem::create_directories(folder.path("a_folder"));
  ::mkfifo(folder.path("a_fifo").c_str(), 0644);
  if (c.script) folder.write("session.txt", c.script);
  // timeout: a FIFO that blocked the start would otherwise hang the test run.
  const auto r = folder.run(std::string("--headless --data-dir data ") + c.args, "timeout 60");
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSession,
    ::testing::Values(
        HostileRun{"load_huge_index", "wait 0.1\nload 99999999999\n", "--script session.txt", 1,
                   "line 2: `load 99999999999`: no scene with build index 99999999999"},
        HostileRun{"scene_huge_index", "quit\n", "--script session.txt --scene 99999999999", 1,
                   "cannot start in 99999999999: no scene with build index 99999999999"},
        HostileRun{"script_is_a_folder", nullptr, "--script a_folder", 1, "a_folder is a folder, not a file"},
        HostileRun{"script_is_a_fifo", nullptr, "--script a_fifo", 1, "a_fifo is not a regular file"},
        HostileRun{"wait_for_weeks", "wait 1e9\n", "--script session.txt", 1, "line 1: `wait 1e9`"},
        HostileRun{"huge_screen", "quit\n", "--script session.txt --size 46341x46341", 2, "--size 46341x46341"},
        HostileRun{"mix_into_missing_folder", "wait 0.1\n", "--script session.txt --mix-out missing/mix.wav", 1,
                   "missing/mix.wav"},
        HostileRun{"voices_into_missing_folder", "wait 0.1\n", "--script session.txt --voice-log missing/v.csv", 1,
                   "missing/v.csv"},
        HostileRun{"screenshot_to_full_disk", "wait 0.1\nscreenshot /dev/full\n", "--script session.txt", 1,
                   "line 2: `screenshot /dev/full`: cannot write /dev/full"},
        HostileRun{"dump_to_full_disk", "wait 0.1\ndump /dev/full\n", "--script session.txt", 1,
                   "line 2: `dump /dev/full`: cannot write /dev/full"},
        HostileRun{"screenshot_to_a_fifo", "wait 0.1\nscreenshot a_fifo\n", "--script session.txt", 1,
                   "line 2: `screenshot a_fifo`: cannot write"},
        HostileRun{"dump_to_a_fifo", "wait 0.1\ndump a_fifo\n", "--script session.txt", 1,
                   "line 2: `dump a_fifo`: cannot write"},
        HostileRun{"timeout_not_a_number", "quit\n", "--script session.txt --set web.timeoutSeconds=nan", 0,
                   "\"web.timeoutSeconds\" in --set should be a number, not \"nan\""}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(HostileNames, DumpWritesNamesThatAreNotUtf8) {
  SessionFolder folder("hostile_names");
  // Raw bytes that are not UTF-8 in an object's name: the dump writes U+FFFD for them.
  folder.write("odd.json", "{\"objects\": [{\"name\": \"raw\xff\xfe\", \"children\": [{\"name\": \"kid\"}]}]}");
  folder.write("session.txt", "wait 0.1\ndump state.json\n");
  const auto r = folder.run("--headless --data-dir data --script session.txt --scene odd.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto doc = nlohmann::json::parse(folder.read("state.json"));
  std::vector<std::string> paths;
  for (const auto& o : doc.at("objects")) paths.push_back(o.at("path").get<std::string>());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "raw\xEF\xBF\xBD\xEF\xBF\xBD/kid"), paths.end())
      << folder.read("state.json");
}

TEST(HostileNames, ALoneSurrogateIsRefusedWhereItIsWritten) {
  SessionFolder folder("hostile_surrogate");
  folder.write("odd.json", "{\"objects\": [{\"name\": \"bad\\udc00\"}]}");
  folder.write("session.txt", "wait 0.1\ndump state.json\n");
  const auto r = folder.run("--headless --data-dir data --script session.txt --scene odd.json");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("odd.json:1:"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("a surrogate pair"), std::string::npos) << r.output;
}

// A server that takes every connection (the kernel completes it from the backlog) and never
// answers: the worst a hanging service does to a client, which waits out its whole time-out.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd_, 64) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(HostileServices, AHangingAnalyticsServerHoldsQuitForOneTimeOutInAll) {
  SilentServer server;
  ASSERT_NE(server.port(), 0);
  SessionFolder folder("hostile_analytics_hang");
  // Eight events, each its own batch: the first post hangs, the others queue behind it.
  folder.write("two_stages.txt",
               "wait 0.5\nload scenes/stage_original.json\nwait 2\nload scenes/stage_original.json\nwait 1.5\nquit\n");
  const auto start = std::chrono::steady_clock::now();
  const auto r =
      folder.run("--headless --script two_stages.txt --data-dir data --set analytics.postAddress=http://127.0.0.1:" +
                     std::to_string(server.port()) + "/events --set analytics.postBatchSize=1",
                 "timeout 200");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // About 4 s of script and at most one 10 s post time-out; one time-out per queued batch was 80 s.
  EXPECT_LT(seconds, 40.0) << r.output;
  // Nothing is lost: every event is in the file, and the log says the posts did not go out.
  std::istringstream file(folder.read("data/analytics.jsonl"));
  int lines = 0;
  for (std::string line; std::getline(file, line);) ++lines;
  EXPECT_EQ(lines, 8);
  EXPECT_NE(r.output.find("analytics: posting 1 events failed"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" not posted before the end of the run (the service did not answer in time); they stay in "
                          "analytics.jsonl"),
            std::string::npos)
      << r.output;
}

// A session bus that takes connections and never says a word: libdbus waits for its greeting.
class SilentBus {
 public:
  explicit SilentBus(const std::string& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    std::filesystem::remove(path);
    listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 64) == 0;
  }
  ~SilentBus() {
    ::close(fd_);
    std::filesystem::remove(path_);
  }
  SilentBus(const SilentBus&) = delete;
  SilentBus& operator=(const SilentBus&) = delete;
  bool listening() const { return listening_; }
  std::string address() const { return "unix:path=" + path_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool listening_ = false;
};

TEST(HostileServices, ASilentSessionBusDoesNotHoldAHeadlessStart) {
  SessionFolder folder("hostile_silent_bus");
  SilentBus bus(folder.path("bus"));
  ASSERT_TRUE(bus.listening());
  folder.write("session.txt", "wait 0.5\nquit\n");
  const auto start = std::chrono::steady_clock::now();
  const auto r = folder.run("--headless --script session.txt --data-dir data",
                            "DBUS_SESSION_BUS_ADDRESS='" + bus.address() + "' timeout 90");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // A headless session takes about a second; the bus once held it until the time-out killed it.
  EXPECT_LT(seconds, 30.0) << r.output;
}

}  // namespace
}  // namespace vrinko::e2e
