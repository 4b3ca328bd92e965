// Online presence against the real service on 127.0.0.1 (Redis and tools/presence_server, both
// started here): the tracker's record appears on start, goes on pause and comes back on resume,
// goes on quit; a live client keeps its record past the store's lifetime; one client cannot
// delete or write another's; and a game killed with SIGKILL loses its record by expiry alone.
#include <gtest/gtest.h>

#include "e2e/presence_service.h"
#include "e2e/session_process.h"
#include "game/services/live_user_tracker.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/services/presence_client.h"
#include "vrinko/settings/settings.h"

namespace vrinko::e2e {
namespace {

using game::LiveUserTracker;

class PresenceServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!programExists("redis-server") || !programExists("redis-cli")) {
      skip_ = "redis-server is not installed (scripts/install-deps.sh installs it)";
      return;
    }
    folder_ = new SessionFolder("presence");
    service_ = new PresenceService;
    skip_ = service_->start(folder_->dir() / "service");
  }
  static void TearDownTestSuite() {
    delete service_;
    delete folder_;
    service_ = nullptr;
    folder_ = nullptr;
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_TRUE(waitUntil([] { return service_->online() == 0; })) << "a record of an earlier test is still there";
  }

  // The user id and token of a fresh anonymous sign-in.
  static std::pair<std::string, std::string> signIn() {
    const HttpReply r = service_->send("POST", "/signin", "", "{}");
    const auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (!r.ok() || !j.is_object()) return {};
    return {j["userId"], j["token"]};
  }

  static inline std::string skip_;
  static inline SessionFolder* folder_ = nullptr;
  static inline PresenceService* service_ = nullptr;
};

// A game world with the desktop database pointed at the service and the tracker on a kept object.
class TrackerWorld {
 public:
  explicit TrackerWorld(const std::string& url) {
    Settings s;
    s.define("presence.databaseUrl", url);
    s.define("presence.timeoutSeconds", 5.0);
    Settings::install(world, std::move(s));
    client = &PresenceClient::install(world);
    tracker = world.createObject("LiveUserTracker")->addComponent<LiveUserTracker>();
  }
  // Steps frames (the tracker acts on the main thread) until the condition holds.
  bool stepUntil(const std::function<bool()>& done) {
    return waitUntil([&] {
      world.step();
      return done();
    });
  }

  World world{std::make_unique<FixedStepTimeSource>(60.0)};
  PresenceClient* client = nullptr;
  LiveUserTracker* tracker = nullptr;
};

TEST_F(PresenceServiceTest, TheRecordFollowsStartPauseResumeAndQuit) {
  TrackerWorld w(service_->url());
  ASSERT_TRUE(w.stepUntil([&] { return !w.tracker->userId.empty(); })) << "signed in";
  EXPECT_EQ(w.tracker->userId.size(), 32u);
  EXPECT_TRUE(waitUntil([] { return service_->online() == 1; })) << "online on start";
  w.world.engine().notifyPause(true);
  EXPECT_TRUE(waitUntil([] { return service_->online() == 0; })) << "removed on pause";
  w.world.engine().notifyPause(false);
  EXPECT_TRUE(waitUntil([] { return service_->online() == 1; })) << "back on resume";
  // A live client renews its record: it outlives the store's lifetime.
  std::this_thread::sleep_for(std::chrono::duration<double>(1.25 * PresenceService::kTtl));
  EXPECT_EQ(service_->online(), 1);
  w.world.engine().notifyQuit();
  w.client->drain();
  EXPECT_EQ(service_->online(), 0) << "removed at quit, before the client shut down";
}

TEST_F(PresenceServiceTest, AClientCanWriteAndDeleteOnlyItsOwnRecord) {
  const auto [userA, tokenA] = signIn();
  const auto [userB, tokenB] = signIn();
  ASSERT_FALSE(userA.empty());
  ASSERT_NE(userA, userB);
  const std::string recordA = "/records/activeUsers/quenzibeats/" + userA;
  const std::string stamp = R"({"value":{".sv":"timestamp"}})";
  const HttpReply put = service_->send("PUT", recordA, tokenA, stamp);
  ASSERT_TRUE(put.ok()) << put.status << " " << put.body;
  // The server's clock is what is stored, not anything the client sends.
  const auto stored = nlohmann::json::parse(put.body)["value"].get<long long>();
  EXPECT_NEAR(static_cast<double>(stored) / 1000, static_cast<double>(std::time(nullptr)), 60);
  struct Case {
    const char* what;
    std::string method, path, token, body;
    long status;
  } cases[] = {
      {"delete another's", "DELETE", recordA, tokenB, "", 403},
      {"overwrite another's", "PUT", recordA, tokenB, stamp, 403},
      {"delete without a token", "DELETE", recordA, "", "", 401},
      {"delete with a made-up token", "DELETE", recordA, "not-a-token", "", 401},
      {"a path below a record", "DELETE", recordA + "/x", tokenA, "", 404},
      {"a name that is no plain name", "DELETE", "/records/activeUsers/quenzibeats/%2E%2E", tokenA, "", 404},
      {"a value of the client's own", "PUT", recordA, tokenA, R"({"value":12345})", 400},
  };
  for (const auto& c : cases) {
    const HttpReply r = service_->send(c.method, c.path, c.token, c.body);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(service_->online(), 1) << c.what;
  }
  EXPECT_TRUE(service_->send("DELETE", recordA, tokenA).ok());
  EXPECT_EQ(service_->online(), 0);
}

TEST_F(PresenceServiceTest, ARecordNobodyRenewsExpires) {
  const auto [user, token] = signIn();
  ASSERT_TRUE(service_->send("PUT", "/records/activeUsers/quenzibeats/" + user, token, R"({"value":{".sv":"timestamp"}})").ok());
  EXPECT_EQ(service_->online(), 1);
  EXPECT_TRUE(waitUntil([] { return service_->online() == 0; }, 4 * PresenceService::kTtl));
}

TEST_F(PresenceServiceTest, AGameKilledWithSigkillLosesItsRecordByExpiry) {
  SessionFolder session("presence_kill");
  // A session that would run for a minute of wall-clock time, stepping frames.
  session.write("wait.txt", "waitfor **/NoSuchObject 60\n");
  const pid_t pid = spawn({VRINKO_BINARY, "--headless", "--script", session.path("wait.txt"), "--data-dir",
                           session.path("data"), "--log", session.path("game.log"), "--set",
                           "presence.databaseUrl=" + service_->url()},
                          session.path("output.txt"));
  ASSERT_GT(pid, 0);
  pid_t running = pid;
  const bool online = waitUntil([] { return service_->online() == 1; }, 30);
  if (!online) stop(running);
  ASSERT_TRUE(online) << session.read("game.log");
  stop(running, SIGKILL);
  // Nobody removed it: the game had no chance to say goodbye.
  EXPECT_EQ(service_->online(), 1);
  EXPECT_TRUE(waitUntil([] { return service_->online() == 0; }, 4 * PresenceService::kTtl)) << "expired";
  EXPECT_NE(session.read("game.log").find("Signed in anonymously: "), std::string::npos);
}

}  // namespace
}  // namespace vrinko::e2e
