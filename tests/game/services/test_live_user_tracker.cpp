// The presence tracker against a recording database: the address switch, sign-in answered from
// another thread, pause before sign-in, pause/resume cycles, quit, and the failures.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "services/services_world.h"
#include "vrinko/services/realtime_database.h"

namespace vrinko::game::test {
namespace {

// Keeps the records it was asked to write, like the server would; answers wait for the test.
class FakeDatabase final : public RealtimeDatabase {
 public:
  // The continuation is only stored, so a test can look at the tracker while the check is still
  // open; answerDependencies() runs it.
  void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> c) override { dependencies = std::move(c); }
  std::string databaseUrl() const override { return url; }
  // The call is logged as well as applied, since the address alone can't tell a switch from one
  // that was right already.
  void setDatabaseUrl(const std::string& u) override {
    url = u;
    calls.push_back("setDatabaseUrl " + u);
  }
  void signInAnonymouslyAsync(std::function<void(const AnonymousSignIn&)> c) override { signIn = std::move(c); }
  void setServerTimestamp(const std::string& path) override {
    records.insert(path);
    calls.push_back("set " + path);
  }
  // A removal is logged even when the path holds no record, because erasing a missing key does
  // nothing; the quit test counts such repeated removals.
  void removeValue(const std::string& path) override {
    records.erase(path);
    calls.push_back("remove " + path);
  }
  // Just logged: no disconnect is played out here, so the records stay as they are.
  void removeOnDisconnect(const std::string& path) override { calls.push_back("onDisconnect " + path); }

  // The worker is joined before this returns, so the continuation has run to its end and the test
  // can read the fields without a lock. A failed ASSERT leaves this helper only, not the test that
  // called it.
  void answerDependencies(DependencyStatus s) {
    ASSERT_TRUE(dependencies);
    onWorkerThread([this, s] { dependencies(s); });
  }
  void answerSignIn(const AnonymousSignIn& r) {
    ASSERT_TRUE(signIn) << "no sign-in was started";
    onWorkerThread([this, r] { signIn(r); });
  }

  std::string url;
  std::function<void(DependencyStatus)> dependencies;
  std::function<void(const AnonymousSignIn&)> signIn;
  std::set<std::string> records;
  std::vector<std::string> calls;
};

AnonymousSignIn signedIn(const std::string& id) {
  AnonymousSignIn r;
  r.completed = true;
  r.userId = id;
  return r;
}

class LiveUserTrackerTest : public ServicesTest {
 protected:
  // The fake is registered before a tracker exists, so a tracker's first frame finds it. The
  // registered pointer shares ownership with keep_, which keeps db valid for the whole test body.
  LiveUserTrackerTest() {
    auto d = std::make_shared<FakeDatabase>();
    db = d.get();
    world.engine().services().set<RealtimeDatabase>(std::shared_ptr<RealtimeDatabase>(d, d.get()));
    keep_ = d;
  }
  LiveUserTracker& tracker() {
    LiveUserTracker& t = make<LiveUserTracker>("LiveUserTracker");
    world.step();
    return t;
  }
  // Signed in and online: the answers come from the worker, the tracker acts on the next frame.
  LiveUserTracker& online(const std::string& id = "u1") {
    // The step between the two answers matters: the tracker starts its sign-in in that frame, and
    // answerSignIn() fails while there is no continuation to call.
    LiveUserTracker& t = tracker();
    db->answerDependencies(DependencyStatus::Available);
    world.step();
    db->answerSignIn(signedIn(id));
    world.step();
    return t;
  }
  void pause(bool p) { world.engine().notifyPause(p); }

  FakeDatabase* db = nullptr;

 private:
  std::shared_ptr<FakeDatabase> keep_;
};

TEST_F(LiveUserTrackerTest, SignedInItWritesItsRecordWithARemovalOnDisconnect) {
  LiveUserTracker& t = online("abc");
  EXPECT_EQ(t.userId, "abc");
  EXPECT_TRUE(Log::capturedContains("Signed in anonymously: abc"));
  EXPECT_EQ(db->records, (std::set<std::string>{"activeUsers/quenzibeats/abc"}));
  // The server learns to remove it before it is written, so no moment has a record it would keep.
  const std::vector<std::string> tail(db->calls.end() - 2, db->calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"onDisconnect activeUsers/quenzibeats/abc", "set activeUsers/quenzibeats/abc"}));
  EXPECT_EQ(world.quitting().size(), 1u);
}

// The app's configured address: none, another one, or the same as the tracker's.
TEST_F(LiveUserTrackerTest, TheDatabaseAddressIsSwitchedOnlyWhenItDiffers) {
  struct Case {
    const char* configured;
    bool switched;
  } cases[] = {{"", true}, {"http://other.test", true}, {"http://db.test", false}};
  for (const auto& c : cases) {
    LiveUserTracker::shared(world) = {};  // each case's tracker is the first of its run
    // The address is put in place and the log emptied before the tracker is made, so the log holds
    // what this tracker did and nothing from the case before.
    db->url = c.configured;
    db->calls.clear();
    LiveUserTracker& t = tracker();
    db->answerDependencies(DependencyStatus::Available);
    world.step();
    EXPECT_EQ(db->url, "http://db.test") << c.configured;
    // When the addresses match, the log may be empty, so emptiness is tested before front() is
    // read. Starting a sign-in adds no entry to the log.
    EXPECT_EQ(!db->calls.empty() && db->calls.front() == "setDatabaseUrl http://db.test", c.switched) << c.configured;
    EXPECT_TRUE(db->signIn) << "signs in after the address is right";
    // Dropped so that the next case can't pass on the continuation left by this one.
    db->signIn = nullptr;
    world.destroy(&t.object());
    world.step();
  }
}

TEST_F(LiveUserTrackerTest, PausingBeforeSignInHasFinishedWritesAndRemovesNothing) {
  tracker();
  db->answerDependencies(DependencyStatus::Available);
  world.step();
  pause(true);
  pause(false);
  world.step();
  EXPECT_TRUE(db->records.empty());
  // rfind with position 0 matches at the start only, so this is a prefix test: switching the
  // address is allowed here, but a set, remove or onDisconnect entry fails.
  for (const auto& c : db->calls) EXPECT_TRUE(c.rfind("setDatabaseUrl", 0) == 0) << c;
  EXPECT_TRUE(world.quitting().empty());
}

// Signing in subscribes to quitting once and each resume subscribes again, while a pause takes no
// subscription away: 1 + 3 = 4.
TEST_F(LiveUserTrackerTest, ThreePauseResumeCyclesLeaveOneRecordAndFourQuittingSubscriptions) {
  online("u1");
  // No frame is stepped inside the loop: the record must be gone, and back again, by the time the
  // pause notification returns.
  for (int i = 0; i < 3; ++i) {
    pause(true);
    EXPECT_TRUE(db->records.empty()) << "cycle " << i;
    pause(false);
    EXPECT_EQ(db->records.size(), 1u) << "cycle " << i;
  }
  EXPECT_EQ(world.quitting().size(), 4u);
  // Quitting removes the record (four times over; the later removals find nothing).
  world.engine().notifyQuit();
  EXPECT_TRUE(db->records.empty());
  // Three removals come from the pauses and four from the quitting subscriptions, seven in all,
  // though the set held one record at the quit.
  EXPECT_EQ(std::count(db->calls.begin(), db->calls.end(), "remove activeUsers/quenzibeats/u1"), 3 + 4);
}

TEST_F(LiveUserTrackerTest, AFailedSignInLeavesItInactive) {
  struct Case {
    AnonymousSignIn result;
    const char* line;
  } cases[] = {{{false, false, true, "network down", ""}, "Anonymous sign-in failed: network down"},
               {{false, true, false, "", ""}, "Anonymous sign-in failed: cancelled"}};
  for (const auto& c : cases) {
    LiveUserTracker::shared(world) = {};  // each case's tracker is the first of its run
    LiveUserTracker& t = tracker();
    db->answerDependencies(DependencyStatus::Available);
    world.step();
    db->answerSignIn(c.result);
    world.step();
    // The captured log runs on through both cases; each expects its own line, so a count of one
    // holds for either.
    EXPECT_EQ(logCount(c.line), 1);
    EXPECT_TRUE(t.userId.empty());
    // Without a user id, a pause and resume must not bring a record into being.
    pause(true);
    pause(false);
    EXPECT_TRUE(db->records.empty());
    world.destroy(&t.object());
    world.step();
  }
}

TEST_F(LiveUserTrackerTest, MissingDependenciesStopBeforeSignIn) {
  tracker();
  db->answerDependencies(DependencyStatus::UnavailableUpdating);
  world.step();
  EXPECT_EQ(logCount("Could not resolve all database dependencies: UnavailableUpdating"), 1);
  EXPECT_FALSE(db->signIn);
}

TEST_F(LiveUserTrackerTest, WithoutAnAddressPresenceIsOff) {
  // Changed before the tracker is made, because its first frame already decides whether to ask for
  // the dependencies.
  settings().define("presence.databaseUrl", std::string());
  tracker();
  EXPECT_FALSE(db->dependencies);
  EXPECT_EQ(logCount("Presence off: no database address (setting \"presence.databaseUrl\")"), 1);
}

TEST_F(LiveUserTrackerTest, ASecondTrackerRemovesItselfAndTheFirstStays) {
  LiveUserTracker& first = online("u1");
  LiveUserTracker& second = make<LiveUserTracker>("Copy");
  // The handle turns false once the copy's object is destroyed; the plain reference must not be
  // used after the step below.
  Handle<LiveUserTracker> copy = &second;
  world.step();
  EXPECT_FALSE(copy) << "the copy destroyed its object";
  EXPECT_EQ(LiveUserTracker::shared(world).instance.get(), &first);
  EXPECT_EQ(db->records.size(), 1u);
}

}  // namespace
}  // namespace vrinko::game::test
