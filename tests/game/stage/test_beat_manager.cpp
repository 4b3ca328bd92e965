// The loop clock: the waiting list, starting and stopping the loop, refresh and the switches.
#include <gtest/gtest.h>

#include <cmath>

#include "stage/stage_fixture.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/world_engine.h"

namespace vrinko::game::test {
namespace {

class BeatManagerTest : public StageTest {};

TEST_F(BeatManagerTest, FirstPerformerWaitsForStartLoopOneSecondLater) {
  buildStage(3);
  stepUntil(0.5);
  const double placed = world.time().time;
  drop(0, "A");
  EXPECT_EQ(clockState(), "Inactive");
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1}));

  stepUntil(placed + 0.9);
  EXPECT_TRUE(plays.empty()) << "nobody sings before the clock starts";
  stepUntil(placed + 1.2);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].animation, "Loop1");
  EXPECT_DOUBLE_EQ(plays[0].due, placed + 1.0);
  EXPECT_EQ(clockState(), "Loop");
}

TEST_F(BeatManagerTest, PerformersPlacedDuringALoopStartTogetherOnTheNextBoundaryInPlacementOrder) {
  buildStage(4);
  drop(0, "A");
  stepUntil(1.1);  // the loop started at 1.0; its next boundary is at 2.0
  ASSERT_EQ(playsOf("A").size(), 1u);
  const double loopStart = playsOf("A")[0].due;

  stepUntil(1.3);
  drop(2, "C");
  stepUntil(1.6);
  drop(1, "B");
  drop(3, "D");
  stepUntil(loopStart + kLoop - 0.05);
  EXPECT_EQ(plays.size(), 1u) << "placed performers wait for the boundary";

  stepUntil(loopStart + kLoop + 0.05);
  ASSERT_EQ(plays.size(), 4u);
  const std::vector<std::string> order{plays[1].performer, plays[2].performer, plays[3].performer};
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "D"}));
  for (std::size_t i = 1; i < plays.size(); ++i) {
    EXPECT_EQ(plays[i].animation, "Loop2");
    EXPECT_DOUBLE_EQ(plays[i].due, loopStart + kLoop);
  }
  EXPECT_TRUE(clock->WaitingList.empty());
}

// Two delayed starts that overlap must not restart the loop under a performer that already
// sings: every voice that joins later would sit off the first one's grid for good.
struct OverlapCase {
  const char* name;
  bool dismissFirst;  // A is dismissed at once, so only B's start is still needed
  double secondDropAt;
  bool startsWithSecond;  // the loop starts a second after B's drop (else after A's)
};

class BeatManagerOverlapTest : public StageTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(BeatManagerOverlapTest, OverlappingDelayedStartsStartTheLoopOnceAndKeepOneGrid) {
  const OverlapCase& c = GetParam();
  buildStage(4);
  world.step();
  int starts = 0;
  clock->onStart.add([&] { ++starts; });
  stepUntil(0.25);
  const double t0 = world.time().time;
  drop(0, "A");
  if (c.dismissFirst) {
    slots[0]->Tap();
    slots[0]->Tap();
  }
  stepUntil(t0 + c.secondDropAt);
  const double t1 = world.time().time;
  drop(1, "B");
  stepUntil(t0 + 2.5);
  drop(2, "C");  // joins on the next boundary of the running loop
  stepUntil(t0 + 6.0);

  EXPECT_EQ(starts, 1) << "the loop started once";
  const auto b = playsOf("B");
  const auto cPlays = playsOf("C");
  ASSERT_FALSE(b.empty());
  ASSERT_EQ(cPlays.size(), 1u);
  EXPECT_DOUBLE_EQ(b[0].due, (c.startsWithSecond ? t1 : t0) + 1.0);
  EXPECT_EQ(b[0].animation, "Loop1");
  // C starts a whole number of loops after B.
  const double loops = (cPlays[0].due - b[0].due) / kLoop;
  EXPECT_DOUBLE_EQ(loops, std::round(loops)) << "C at " << cPlays[0].due << ", B at " << b[0].due;
  EXPECT_EQ(clockState(), "Loop");
  if (!c.dismissFirst) {
    ASSERT_EQ(playsOf("A").size(), 1u);
    EXPECT_DOUBLE_EQ(playsOf("A")[0].due, b[0].due) << "A and B share the first boundary";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, BeatManagerOverlapTest,
    ::testing::Values(
        // A dismissed at once, B dropped before A's start falls due: only B's start counts, a second
        // after B's drop.
        OverlapCase{"DismissedThenDropped", true, 0.3, true},
        // Both placed before the clock runs: A's start takes both, B's start finds them singing.
        OverlapCase{"TwoDropsBeforeTheStart", false, 0.5, false}),
    [](const ::testing::TestParamInfo<OverlapCase>& p) { return std::string(p.param.name); });

TEST_F(BeatManagerTest, AWaitingPerformerDestroyedBeforeTheBoundaryIsSkipped) {
  buildStage(2);
  drop(0, "A");
  stepUntil(1.1);
  drop(1, "B");
  world.destroy(&performerOn(1).object());
  stepUntil(2.1);
  EXPECT_TRUE(playsOf("B").empty());
  EXPECT_TRUE(clock->WaitingList.empty());
}

TEST_F(BeatManagerTest, StartLoopWhileEveryPlacedPerformerIsLeavingDoesNothing) {
  buildStage(2);
  int starts = 0;
  clock->onStart.add([&] { ++starts; });
  drop(0, "A", {.inPlaceExit = true});
  stepUntil(0.5);
  slots[0]->DismissMe();  // A stays on stage while it leaves
  stepUntil(1.5);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(clockState(), "Inactive");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].animation, "Idle") << "the dismissal's Idle is the only request";
}

TEST_F(BeatManagerTest, ABoundaryWithNobodyWaitingStopsTheClockOnlyWhenNoSlotHoldsAPerformer) {
  buildStage(2);
  drop(0, "A", {.inPlaceExit = true});
  stepUntil(1.1);
  ASSERT_EQ(clockState(), "Loop");

  // A leaves but stays on stage: the clock keeps running through the next boundaries.
  performerOn(0).MoveDown();
  stepUntil(3.1);
  EXPECT_EQ(clockState(), "Loop");

  // Once its object is gone, the next boundary turns the clock off.
  world.destroy(&performerOn(0).object());
  stepUntil(3.6);
  EXPECT_EQ(clockState(), "Loop");
  stepUntil(4.1);
  EXPECT_EQ(clockState(), "Inactive");
}

TEST_F(BeatManagerTest, AnEmptyStageTurnsTheClockOffAtItsFirstBoundary) {
  buildStage(2);
  clockAnimator->play("Loop");
  stepUntil(0.1);
  EXPECT_EQ(clockState(), "Inactive");
}

TEST_F(BeatManagerTest, DismissingTheLastLivePerformerStopsTheClockAtOnce) {
  buildStage(3);
  int stops = 0;
  clock->onStop.add([&] { ++stops; });
  drop(0, "A");
  drop(1, "B");
  stepUntil(1.3);
  ASSERT_EQ(clockState(), "Loop");

  slots[0]->DismissMe();
  EXPECT_EQ(stops, 0) << "B still sings";
  slots[1]->DismissMe();
  EXPECT_EQ(stops, 1);
  world.step();
  EXPECT_EQ(clockState(), "Inactive") << "no boundary was waited for";
}

TEST_F(BeatManagerTest, ActiveCountFollowsPlacementsAndTapDismissals) {
  buildStage(3);
  world.step();  // the overlays bind to their slots before the first frame
  drop(0, "A");
  drop(1, "B");
  EXPECT_EQ(StageContext::of(world).ActiveCount, 2);
  slots[0]->Tap();  // shows the overlay
  slots[0]->Tap();  // dismisses
  EXPECT_EQ(StageContext::of(world).ActiveCount, 1);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_FALSE(slots[0]->ImOccupied);
}

TEST_F(BeatManagerTest, RefreshOnAnEmptyStagePlaysTheEntranceWaveAndReportsZero) {
  buildStage(3);
  stepUntil(0.5);  // the opening "Appear" wave is over
  std::vector<std::pair<std::string, double>> wave;
  for (Vocel* v : slots)
    v->onAnimationPlayed.add([&, v](std::string a) { wave.emplace_back(v->object().name() + ":" + a, world.time().dueTime()); });
  int refreshes = 0;
  clock->onRefresh.add([&] { ++refreshes; });

  const double t0 = world.time().time;
  clock->Refresh();
  stepUntil(t0 + 0.2);
  ASSERT_EQ(wave.size(), 3u);
  for (std::size_t i = 0; i < wave.size(); ++i) {
    EXPECT_EQ(wave[i].first, "Vocel" + std::to_string(i) + ":Appear2");
    EXPECT_NEAR(wave[i].second, t0 + 0.05 * static_cast<double>(i), 1e-9);
  }
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(counts.back(), 0);
  EXPECT_EQ(clockState(), "Inactive");
}

TEST_F(BeatManagerTest, RefreshDismissesEveryPerformer) {
  buildStage(3);
  drop(0, "A");
  drop(2, "C");
  stepUntil(1.5);
  clock->Refresh();
  EXPECT_TRUE(performerOn(0).dead);
  EXPECT_TRUE(performerOn(2).dead);
  EXPECT_FALSE(slots[0]->ImOccupied);
  EXPECT_EQ(StageContext::of(world).ActiveCount, 0);
}

TEST_F(BeatManagerTest, StartPutsTheSlotsInOrderAndOpensWithTheAppearWave) {
  buildStage(3);
  world.step();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(slots[static_cast<std::size_t>(i)]->myOrder, i);
    EXPECT_EQ(slotPicture(i).sortingOrder, i);
  }
  stepUntil(0.2);
  EXPECT_EQ(slotState(2), "Appear");
  EXPECT_EQ(StageContext::of(world).vocels.size(), 3u);
  EXPECT_EQ(StageContext::of(world).beatManager.get(), clock);
}

TEST_F(BeatManagerTest, AlwaysHorrorModeOpensTheStageInHorror) {
  world.engine().beginConstruction();
  Object* o = world.createObject("BeatManager");
  o->addComponent<BeatManager>()->alwaysHorrorMode = true;
  world.createObject("PositionParent");
  world.engine().endConstruction();
  world.step();
  EXPECT_TRUE(StageContext::of(world).Horrormode);
}

// --- the switches ---

struct SwitchCase {
  const char* name;
  Mods mods;
  bool toHorror;
  bool panelShown;        // right after the call
  Color panelColour;
  float volumeDuring;     // listener volume right after the call
};

class BeatManagerSwitchTest : public StageTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(BeatManagerSwitchTest, CoversTheStageForOnePointTwoSecondsThenRestoresTheVolume) {
  const SwitchCase& c = GetParam();
  AudioOptions options;
  options.output = AudioOptions::Output::Offline;
  AudioEngine& engine = AudioEngine::install(world, options);
  buildStage(2, c.mods);
  world.engine().beginConstruction();
  Object* panel = world.createObject("BlackPanel");
  Image* image = panel->addComponent<Image>();
  world.engine().endConstruction();
  panel->setActive(false);
  clock->BlackPanel = panel;
  stepUntil(0.5);

  int horror = 0, cute = 0;
  clock->onHorror.add([&] { ++horror; });
  clock->onCute.add([&] { ++cute; });
  const double t0 = world.time().time;
  if (c.toHorror) clock->Switch_to_Horror(); else clock->Back_to_Cute();

  EXPECT_EQ(StageContext::of(world).Horrormode, c.toHorror);
  EXPECT_EQ(panel->activeSelf(), c.panelShown);
  if (c.panelShown) {
    EXPECT_EQ(image->color, c.panelColour);
  }
  EXPECT_FLOAT_EQ(engine.listenerVolume(), c.volumeDuring);
  EXPECT_EQ(horror, c.toHorror ? 1 : 0);
  EXPECT_EQ(cute, c.toHorror ? 0 : 1);
  EXPECT_EQ(slotState(0), c.toHorror ? "Idle_Horror" : "Idle");

  stepUntil(t0 + 1.1);
  EXPECT_EQ(panel->activeSelf(), c.panelShown);
  stepUntil(t0 + 1.25);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(engine.listenerVolume(), 1.0f);
  EXPECT_EQ(counts.back(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BeatManagerSwitchTest,
    ::testing::Values(SwitchCase{"HorrorOriginal", Mods::Original, true, true, Color::black(), 0.0f},
                      SwitchCase{"HorrorDrema", Mods::Drema, true, false, Color::black(), 1.0f},
                      SwitchCase{"CuteOriginal", Mods::Original, false, true, Color::white(), 0.0f},
                      SwitchCase{"CuteDrema", Mods::Drema, false, true, Color::white(), 0.0f}),
    [](const ::testing::TestParamInfo<SwitchCase>& p) { return std::string(p.param.name); });

TEST_F(BeatManagerTest, SwitchToHorrorDismissesEveryPerformerAndSlotsTakeTheHorrorVariant) {
  buildStage(3);
  drop(0, "A");
  drop(1, "B");
  stepUntil(1.5);
  clock->Switch_to_Horror();
  EXPECT_TRUE(performerOn(0).dead);
  EXPECT_TRUE(performerOn(1).dead);
  // The dismissal still saw the cute slot ("Appear"); onHorror then set the horror idle.
  for (Vocel* v : slots) EXPECT_TRUE(v->horrorMode);
  EXPECT_EQ(slotState(0), "Idle_Horror");
  EXPECT_EQ(StageContext::of(world).ActiveCount, 0);

  world.step();
  EXPECT_EQ(clockState(), "Inactive") << "the last dismissal stopped the clock";

  // Once the dismissed performers have left, the next start takes the horror loop.
  stepUntil(world.time().time + 0.6);
  drop(2, "C");
  stepUntil(world.time().time + 1.1);
  EXPECT_EQ(clockState(), "Loop_Horror");
}

}  // namespace
}  // namespace vrinko::game::test
