// The game's presence tracker, over the desktop client, against a fake service whose sign-in
// answers are hostile or broken: each one leaves the game running, signed out, with one
// "Anonymous sign-in failed: " line, and no record is written with what the answer gave.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "e2e/presence_service.h"
#include "game/services/live_user_tracker.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/services/presence_client.h"
#include "vrinko/settings/settings.h"

namespace vrinko::e2e {
namespace {

using game::LiveUserTracker;

// Each table row pairs one sign-in reply with a readable name. The parameterized test serves that
// reply from a local HTTP server, points a game world at it and steps frames until the captured
// log holds the failure line. It then sends pause, resume and quit, the events on which a
// signed-in tracker would write or remove its record. The server counts every PUT and DELETE under
// /records/, and that count must still be zero once the world is gone.
struct HostileAnswer {
  const char* what;
  int status;
  std::string body;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name and not
// its body, which in the nested row is 200,000 characters long.
void PrintTo(const HostileAnswer& a, std::ostream* os) { *os << a.what; }

const std::string kToken = R"("token":"t0k3n")";
const std::string kUser = R"("userId":"u1")";

// The rows are joined from kUser and kToken, which must stay defined above: globals in one source
// file are initialized in order. The first row becomes
// {"userId":"u1","token":"t0k3n","ttlSeconds":"soon"}. In the header row, \r\n sits in a raw
// string, so it travels as JSON escapes and turns into a line break only when parsed. The last
// row's body is good, so only its status 500 can cause the refusal.
const HostileAnswer kAnswers[] = {
    {"a lifetime that is a word", 200, "{" + kUser + "," + kToken + R"(,"ttlSeconds":"soon"})"},
    {"a lifetime that is null", 200, "{" + kUser + "," + kToken + R"(,"ttlSeconds":null})"},
    {"a lifetime that is a list", 200, "{" + kUser + "," + kToken + R"(,"ttlSeconds":[30]})"},
    {"a negative lifetime", 200, "{" + kUser + "," + kToken + R"(,"ttlSeconds":-5})"},
    {"a lifetime past any integer", 200, "{" + kUser + "," + kToken + R"(,"ttlSeconds":1e308})"},
    {"a user id that is a number", 200, R"({"userId":42,)" + kToken + R"(,"ttlSeconds":30})"},
    {"an empty user id", 200, R"({"userId":"",)" + kToken + R"(,"ttlSeconds":30})"},
    {"a user id that names another path", 200, R"({"userId":"../../other",)" + kToken + R"(,"ttlSeconds":30})"},
    {"a token that is an object", 200, "{" + kUser + R"(,"token":{"a":1},"ttlSeconds":30})"},
    {"a token that adds a header", 200, "{" + kUser + R"(,"token":"t\r\nX-Evil: 1","ttlSeconds":30})"},
    {"no token", 200, "{" + kUser + R"(,"ttlSeconds":30})"},
    {"a list instead of an object", 200, "[" + kUser + "]"},
    {"not JSON", 200, "<html>oops</html>"},
    {"JSON cut short", 200, "{" + kUser + ","},
    {"nested a hundred thousand deep", 200, std::string(100000, '[') + std::string(100000, ']')},
    {"an error with a good body", 500, "{" + kUser + "," + kToken + R"(,"ttlSeconds":30})"},
};

class FakeSignInService {
 public:
  // The port is known before the thread starts, so url() is valid as soon as construction ends.
  // The wait for is_running() ensures that the destructor's stop() meets a server that is already
  // listening.
  explicit FakeSignInService(const HostileAnswer& a) {
    server_.Post("/signin", [a](const httplib::Request&, httplib::Response& res) {
      res.status = a.status;
      res.set_content(a.body, "application/json");
    });
    auto record = [this](const httplib::Request&, httplib::Response& res) {
      // Handlers run on the server's threads while the test reads the count from its own, hence
      // the atomic.
      ++writes;
      res.set_content("{}", "application/json");
    };
    server_.Put(R"(/records/.*)", record);
    server_.Delete(R"(/records/.*)", record);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeSignInService() {
    // stop() makes listen_after_bind() return, so the join can finish; destroying a thread that is
    // still joinable would end the program.
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::atomic<int> writes{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

class PresenceHostileAnswers : public ::testing::TestWithParam<HostileAnswer> {
 protected:
  void SetUp() override { Log::beginCapture(); }
  void TearDown() override { Log::endCapture(); }
};

TEST_P(PresenceHostileAnswers, LeaveTheGameRunningAndSignedOut) {
  const HostileAnswer& a = GetParam();
  // Declared outside the block below, so the service outlives the world and also counts a request
  // sent while the world is torn down.
  FakeSignInService service(a);
  {
    World world{std::make_unique<FixedStepTimeSource>(60.0)};
    Settings s;
    s.define("presence.databaseUrl", service.url());
    s.define("presence.timeoutSeconds", 5.0);
    Settings::install(world, std::move(s));
    PresenceClient& client = PresenceClient::install(world);
    LiveUserTracker* tracker = world.createObject("LiveUserTracker")->addComponent<LiveUserTracker>();
    // The world is stepped inside the condition, since the tracker acts on the main thread and
    // would not move on if the test merely slept.
    const bool answered = waitUntil([&] {
      world.step();
      return Log::capturedContains("Anonymous sign-in failed: ");
    });
    EXPECT_TRUE(answered) << a.what << ": no sign-in failure was logged";
    EXPECT_TRUE(tracker->userId.empty()) << a.what;
    // Pause and resume after a failed sign-in write nothing.
    world.engine().notifyPause(true);
    world.engine().notifyPause(false);
    world.step();
    world.engine().notifyQuit();
    client.drain();
  }
  EXPECT_EQ(service.writes.load(), 0) << a.what;
}

INSTANTIATE_TEST_SUITE_P(Answers, PresenceHostileAnswers, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<HostileAnswer>& p) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // names must be unique: "not JSON" becomes not_JSON. Two rows whose
                           // text differs only in punctuation would clash.
                           std::string name;
                           for (const char* c = p.param.what; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace vrinko::e2e
