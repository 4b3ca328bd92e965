// The connectivity check: the offline panel on the first poll of an offline start, one log line
// per change of state, the polling rates (1 s online, 0.1 s offline), "play offline", a second
// copy, and the setting that keeps it out of headless sessions.
#include <gtest/gtest.h>

#include "services/services_world.h"
#include "vrinko/net/reachability.h"

namespace vrinko::game::test {
namespace {

class WifiCheckTest : public ServicesTest {
 protected:
  WifiCheckTest() { setNetwork(true); }
  ~WifiCheckTest() override { Reachability::setOverride(std::nullopt); }

  void setNetwork(bool on) {
    Reachability::setOverride(on ? NetworkReachability::LocalNetwork : NetworkReachability::None);
  }
  WifiCheck& check() {
    Object* root = world.createObject("WifiCheck");
    panel = world.createObject("WifiCanvas", root);
    auto* c = root->addComponent<WifiCheck>();
    c->WifiCanvas = panel;
    return *c;
  }
  // 60 frames a second, so the polls fall between frames the way they do in the game.
  void seconds(double s) { world.stepSeconds(s); }
  bool panelShown() const { return panel->activeSelf(); }

  Object* panel = nullptr;
  const std::string offline = "Error. Check internet connection!";
  const std::string online = "Internet Available!";
};

TEST_F(WifiCheckTest, AnOfflineStartShowsThePanelOnTheFirstPollWithOneLine) {
  setNetwork(false);
  check();
  world.step();  // its first frame: the first poll
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(logCount(offline), 1);
  seconds(2);
  EXPECT_EQ(logCount(offline), 1) << "polls in the same state only wait";
}

TEST_F(WifiCheckTest, LosingAndRegainingTheNetworkSaysEachOnceAndFollowsThePollRates) {
  check();
  world.step();
  EXPECT_FALSE(panelShown());
  seconds(2.05);  // just after a poll (they come at the first frame and every second after)
  setNetwork(false);
  seconds(0.85);
  EXPECT_FALSE(panelShown()) << "online, the next poll is up to a second away";
  seconds(0.2);
  EXPECT_TRUE(panelShown());
  setNetwork(true);
  seconds(0.12);
  EXPECT_FALSE(panelShown()) << "offline, it polls ten times a second";
  seconds(3);
  EXPECT_EQ(logCount(offline), 1);
  EXPECT_EQ(logCount(online), 1);
}

TEST_F(WifiCheckTest, PlayOfflineKeepsThePanelClosedForTheRestOfTheRun) {
  setNetwork(false);
  WifiCheck& w = check();
  world.step();
  ASSERT_TRUE(panelShown());
  w.PlayOffline();
  EXPECT_FALSE(panelShown());
  seconds(1);
  setNetwork(true);
  seconds(1.2);
  setNetwork(false);
  seconds(1.2);
  EXPECT_FALSE(panelShown()) << "lost again after playing offline: still closed";
  EXPECT_EQ(logCount(offline), 2) << "the check itself goes on";
  EXPECT_EQ(logCount(online), 1);
}

TEST_F(WifiCheckTest, ASecondCopyDoesNotStartASecondPoll) {
  WifiCheck& first = check();
  world.step();
  Object* firstPanel = panel;
  Handle<WifiCheck> second = &check();
  world.step();
  EXPECT_FALSE(second) << "the copy removed itself";
  EXPECT_TRUE(first.polling());
  setNetwork(false);
  seconds(1.1);
  EXPECT_EQ(logCount(offline), 1);
  EXPECT_TRUE(firstPanel->activeSelf());
}

// Headless sessions have no window: "auto" leaves the check off there, "off" everywhere.
TEST_F(WifiCheckTest, TheSettingKeepsItOffWhereNoWindowIsOrWhereItIsOff) {
  for (const char* mode : {"auto", "off"}) {
    // Each mode's check is the first of its run: the one before is forgotten, not destroyed.
    WifiCheck::shared(world) = {};
    settings().define("connectivity.check", std::string(mode));
    setNetwork(false);
    WifiCheck& w = check();
    world.step();
    seconds(0.5);
    EXPECT_FALSE(w.polling()) << mode;
    EXPECT_FALSE(panelShown()) << mode;
  }
  EXPECT_EQ(logCount(offline), 0);
}

}  // namespace
}  // namespace vrinko::game::test
