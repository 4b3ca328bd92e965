// The analytics front and the stage's level events: play times in hundredths with ties to even,
// two starts without an end, events of the service only once its dependencies are confirmed (the
// answer arriving on another thread), and the recorder's level index with or without a front.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/recording/recorder_manager.h"
#include "game/stage/level_event.h"
#include "services/services_world.h"
#include "vrinko/services/analytics.h"

namespace vrinko::game::test {
namespace {

// Both SDK layers, recording what they were sent; the dependency check waits for the test.
class FakeAnalytics final : public AnalyticsService, public AnalyticsApp, public ProgressionAnalytics {
 public:
  void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override {
    pending = std::move(continuation);
  }
  AnalyticsApp& defaultApp() override { return *this; }
  void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& p) override {
    std::string line = name;
    for (const auto& v : p) line += " " + v.name + "=" + std::to_string(v.value);
    events.push_back(line);
  }
  void initialize() override { ++initialized; }
  void addProgressionEvent(ProgressionStatus status, const std::string& name, std::optional<std::int32_t> score) override {
    progression.push_back(std::string(progressionStatusName(status)) + " " + name +
                          (score ? " " + std::to_string(*score) : ""));
  }
  // The SDK answers from its own thread.
  void answer(DependencyStatus s) {
    ASSERT_TRUE(pending) << "no dependency check was asked for";
    onWorkerThread([this, s] { pending(s); });
  }

  std::function<void(DependencyStatus)> pending;
  std::vector<std::string> events, progression;
  int initialized = 0;
};

class MyAnalyticsTest : public ServicesTest {
 protected:
  MyAnalyticsTest() {
    auto f = std::make_shared<FakeAnalytics>();
    fake = f.get();
    world.engine().services().set<AnalyticsService>(std::shared_ptr<AnalyticsService>(f, f.get()));
    world.engine().services().set<ProgressionAnalytics>(std::shared_ptr<ProgressionAnalytics>(f, f.get()));
    keep_ = f;
  }
  MyAnalytics& front() {
    MyAnalytics& a = make<MyAnalytics>("Analytics");
    world.step();  // its first frame
    return a;
  }
  // The game clock moves on by exactly this much in one frame (later frames: 1/64 s).
  void elapse(double seconds) {
    clock_->setNextStep(seconds);
    world.step();
    clock_->setNextStep(1.0 / 64);
  }

  FakeAnalytics* fake = nullptr;

 private:
  std::shared_ptr<FakeAnalytics> keep_;
};

TEST(PlayTime, HundredthsRoundToTheNearestWithTiesToEven) {
  struct Case {
    double product;
    std::int32_t expected;
  } cases[] = {{1234.56, 1235}, {234.5, 234}, {235.5, 236}, {0.5, 0}, {1.5, 2}, {234.49, 234}, {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(MyAnalytics::RoundTiesToEven(c.product), c.expected) << c.product;
  EXPECT_EQ(MyAnalytics::PlayTimeHundredths(12.3456), 1235);
  // A level left open for ever reports the largest number instead of wrapping round.
  EXPECT_EQ(MyAnalytics::PlayTimeHundredths(1e12), std::numeric_limits<std::int32_t>::max());
}

TEST_F(MyAnalyticsTest, AStageLeftAfter12point3456SecondsReports1235) {
  MyAnalytics& a = front();
  fake->answer(DependencyStatus::Available);
  a.StartLevel("Level_3");
  elapse(12.3456);
  a.EndLevelEvent();
  EXPECT_EQ(fake->progression, (std::vector<std::string>{"Start Level_3", "Complete Level_3 1235"}));
  EXPECT_EQ(fake->events,
            (std::vector<std::string>{"Level Start - PlayTime Level_3=0", "Level End - PlayTime Level_3=1235"}));
  EXPECT_FALSE(a._startdLevel);
}

TEST_F(MyAnalyticsTest, TwoStartsLogOnceAndTheEndCountsFromTheSecond) {
  MyAnalytics& a = front();
  fake->answer(DependencyStatus::Available);
  a.StartLevel("Level_1");
  elapse(5);
  a.StartLevel("Level_2");
  EXPECT_EQ(logCount("2 event Level Start"), 1);
  elapse(2.5);
  a.EndLevelEvent();
  a.EndLevelEvent();  // closed: nothing
  EXPECT_EQ(fake->progression,
            (std::vector<std::string>{"Start Level_1", "Start Level_2", "Complete Level_2 250"}));
  EXPECT_EQ(fake->events.back(), "Level End - PlayTime Level_2=250");
  EXPECT_EQ(logCount("2 event Level Start"), 1);
}

TEST_F(MyAnalyticsTest, BeforeTheDependenciesAreConfirmedOnlyProgressionEventsGo) {
  MyAnalytics& a = front();
  EXPECT_EQ(fake->initialized, 1);
  a.StartLevel("Level_0");
  elapse(1);
  a.EndLevelEvent();
  EXPECT_EQ(fake->progression.size(), 2u);
  EXPECT_TRUE(fake->events.empty());
  fake->answer(DependencyStatus::Available);
  EXPECT_EQ(a.analyticsApp(), static_cast<AnalyticsApp*>(fake));
  a.StartLevel("Level_0");
  EXPECT_EQ(fake->events, (std::vector<std::string>{"Level Start - PlayTime Level_0=0"}));
}

TEST_F(MyAnalyticsTest, UnavailableDependenciesLogOnceAndSkipTheServiceForTheRun) {
  MyAnalytics& a = front();
  fake->answer(DependencyStatus::UnavailableMissing);
  EXPECT_EQ(logCount("Could not resolve all analytics dependencies: UnavailableMissing"), 1);
  a.StartLevel("Level_0");
  a.EndLevelEvent();
  EXPECT_TRUE(fake->events.empty());
  EXPECT_EQ(fake->progression.size(), 2u);
}

TEST_F(MyAnalyticsTest, ASecondFrontNeitherInitializesNorRegisters) {
  MyAnalytics& first = front();
  MyAnalytics& second = front();
  EXPECT_EQ(MyAnalytics::shared(world).myAnalytics.get(), &first);
  EXPECT_NE(MyAnalytics::shared(world).myAnalytics.get(), &second);
  EXPECT_EQ(fake->initialized, 1);
}

// The answer may come after the front is gone (the run is ending): it lands in the old front's
// own slot, which outlives it, and a later front still waits for its own answer.
TEST_F(MyAnalyticsTest, ALateAnswerAfterTheFrontIsGoneReachesNoOtherFront) {
  MyAnalytics& a = front();
  world.destroy(&a.object());
  world.step();
  EXPECT_FALSE(MyAnalytics::shared(world).myAnalytics);
  fake->answer(DependencyStatus::Available);
  MyAnalytics& next = front();
  EXPECT_EQ(MyAnalytics::shared(world).myAnalytics.get(), &next);
  EXPECT_EQ(next.analyticsApp(), nullptr);
  fake->answer(DependencyStatus::Available);
  EXPECT_NE(next.analyticsApp(), nullptr);
}

TEST_F(MyAnalyticsTest, TheStagesLevelEventOpensAndClosesItsLevelAndTellsTheRecorder) {
  front();
  fake->answer(DependencyStatus::Available);
  RecorderManager::shared(world).currentModeIndex = 0;
  Object* stage = world.createObject("LevelEvent");
  stage->addComponent<LevelEvent>()->index = 7;
  world.step();
  EXPECT_EQ(RecorderManager::shared(world).currentModeIndex, 7);
  EXPECT_EQ(fake->progression, (std::vector<std::string>{"Start Level_7"}));
  world.destroy(stage);  // at the end of the next frame, 3 s later
  elapse(3);
  EXPECT_EQ(fake->progression.back(), "Complete Level_7 300");
  EXPECT_EQ(fake->events.back(), "Level End - PlayTime Level_7=300");
}

TEST_F(MyAnalyticsTest, WithoutAFrontAStageStillSetsTheRecordersLevelIndex) {
  RecorderManager::shared(world).currentModeIndex = 0;
  Object* stage = world.createObject("LevelEvent");
  stage->addComponent<LevelEvent>()->index = 4;
  world.step();
  EXPECT_EQ(RecorderManager::shared(world).currentModeIndex, 4);
  world.destroy(stage);
  world.step();
  EXPECT_TRUE(fake->progression.empty());
}

}  // namespace
}  // namespace vrinko::game::test
