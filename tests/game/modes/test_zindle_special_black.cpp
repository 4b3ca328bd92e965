// The black performer: when its black screen and its switch are scheduled, what the switch leaves
// on the stage, the jumpscare object, and a black performer dismissed before its time.
#include <gtest/gtest.h>

#include "game/animation/animator_event_character.h"
#include "game/stage/stage_context.h"
#include "modes/horror_fixture.h"

namespace vrinko::game::test {
namespace {

class ZindleSpecialBlackTest : public HorrorStageTest {
 protected:
  // Black screen and switch at the same delay, the screen kept up.
  void equalDelays(bool offsetTimingToPlay, float delay) {
    configureBlack = [=](ZindleSpecialBlack& z) {
      z.blackScreenOnSpawn = true;
      z.horrorModeOnSpawn = true;
      z.blackScreenDelay = delay;
      z.horrorModeDelay = delay;
      z.destroyBlackScreen = false;
      z.offsetTimingToPlay = offsetTimingToPlay;
    };
  }
  int evilPerformers() const {
    int n = 0;
    for (Character* c : world.findObjectsOfType<Character>(true))
      if (c->object().name() == "Evil") ++n;
    return n;
  }
};

TEST_F(ZindleSpecialBlackTest, AtCreationTheSwitchIsScheduledAFrameAfterTheBlackScreen) {
  buildStage(3);
  recordSwitches();
  equalDelays(false, 0.5f);
  std::vector<std::size_t> screensAtSwitch;
  clock->onHorror.add([&] { screensAtSwitch.push_back(blackScreensMade.size()); });
  stepUntil(0.5);
  ZindleSpecialBlack* z = dropBlack(1);
  ASSERT_NE(z, nullptr);
  std::vector<double> spawned;
  z->onSpawn.add([&] { spawned.push_back(world.time().dueTime()); });

  stepUntil(2.0);
  const double started = 0.5 + kFrame;  // the frame after the drop runs its start
  ASSERT_EQ(blackScreensMade.size(), 1u);
  EXPECT_DOUBLE_EQ(blackScreensMade[0], started + 0.5);
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_DOUBLE_EQ(switches[0], started + kFrame + 0.5);
  EXPECT_EQ(screensAtSwitch, (std::vector<std::size_t>{1})) << "the black screen is up before the switch";
  EXPECT_EQ(spawned, (std::vector<double>{started + kFrame})) << "onSpawn comes with the switch's scheduling";
}

TEST_F(ZindleSpecialBlackTest, WithOffsetTimingNothingIsScheduledBeforeThePerformerPlays) {
  buildStage(3);
  recordSwitches();
  equalDelays(true, 0.25f);
  std::vector<std::size_t> screensAtSwitch;
  clock->onHorror.add([&] { screensAtSwitch.push_back(blackScreensMade.size()); });
  stepUntil(0.5);
  ZindleSpecialBlack* z = dropBlack(1);
  ASSERT_NE(z, nullptr);
  std::vector<double> spawned;
  z->onSpawn.add([&] { spawned.push_back(world.time().dueTime()); });

  // The clock starts 1 s after the drop; the black performer plays on its first boundary.
  stepUntil(1.45);
  EXPECT_EQ(spawned, (std::vector<double>{0.5 + kFrame})) << "onSpawn is raised at once";
  EXPECT_TRUE(blackScreensMade.empty());
  EXPECT_TRUE(switches.empty());
  ASSERT_EQ(playsOf("Black").size(), 0u);

  stepUntil(2.0);
  ASSERT_EQ(playsOf("Black").size(), 2u) << "Loop1, then the switch's dismissal";
  const double played = playsOf("Black")[0].due;
  EXPECT_DOUBLE_EQ(played, 1.5);
  EXPECT_EQ(blackScreensMade, (std::vector<double>{played + 0.25}));
  EXPECT_EQ(switches, (std::vector<double>{played + 0.25}));
  EXPECT_EQ(screensAtSwitch, (std::vector<std::size_t>{1})) << "scheduled first, the screen runs first";
}

// A black performer the player dismisses: once its object is gone its timers are gone too; while
// it is still on stage (leaving in place) they run. With offset timing the dismissal's "Idle"
// schedules them once more.
struct DismissCase {
  const char* name;
  bool offsetTimingToPlay;
  bool leavesInPlace;
  double delay;
  double dismissAt;
  bool switches;
  double switchAt;  // when it switches
};

class BlackDismissedTest : public ZindleSpecialBlackTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(BlackDismissedTest, SwitchesOnlyIfItStillExistsWhenItsTimerFallsDue) {
  const DismissCase& c = GetParam();
  buildStage(3);
  recordSwitches();
  blackOptions.inPlaceExit = c.leavesInPlace;
  configureBlack = [&](ZindleSpecialBlack& z) {
    z.horrorModeOnSpawn = true;
    z.horrorModeDelay = static_cast<float>(c.delay);
    z.offsetTimingToPlay = c.offsetTimingToPlay;
  };
  stepUntil(0.5);
  Handle<ZindleSpecialBlack> z = dropBlack(1);
  ASSERT_TRUE(z);
  stepUntil(c.dismissAt);
  slots[1]->DismissMe();
  stepUntil(4.0);
  if (c.switches) {
    EXPECT_EQ(switches, (std::vector<double>{c.switchAt}));
    EXPECT_TRUE(StageContext::of(world).Horrormode);
    EXPECT_EQ(evilPerformers(), 1);
  } else {
    EXPECT_TRUE(switches.empty());
    EXPECT_FALSE(StageContext::of(world).Horrormode);
    EXPECT_EQ(evilPerformers(), 0);
    EXPECT_FALSE(z) << "the black performer left the stage";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlackDismissedTest,
                         ::testing::Values(
                             // Started at 0.5 + 1/64; the switch would be due a frame later plus the delay.
                             DismissCase{"GoneBeforeItsTimer", false, false, 1.0, 0.75, false, 0},
                             DismissCase{"StillLeavingWhenItsTimerFalls", false, true, 1.0, 0.75, true,
                                         0.5 + 2 * kFrame + 1.0},
                             // Dismissed before the clock started it: the dismissal's "Idle" is its only play.
                             DismissCase{"OffsetGoneBeforeTheIdlesTimer", true, false, 0.75, 1.0, false, 0},
                             DismissCase{"OffsetTheIdleSchedulesOnceMore", true, true, 0.75, 1.0, true, 1.75}),
                         [](const ::testing::TestParamInfo<DismissCase>& p) { return std::string(p.param.name); });

TEST_F(ZindleSpecialBlackTest, AFadedBlackScreenFadesFromThreeSecondsAndIsGoneAtFourPointSix) {
  buildStage(2);
  configureBlack = [](ZindleSpecialBlack& z) {
    z.blackScreenOnSpawn = true;
    z.fadoutBlackScreen = true;  // fadeDelay 3, fadeDuration 1.6, destroyBlackScreen by default
  };
  stepUntil(0.5);
  ZindleSpecialBlack* z = dropBlack(0);
  ASSERT_NE(z, nullptr);
  world.step();
  ASSERT_EQ(blackScreensMade.size(), 1u);
  const double made = blackScreensMade[0];
  Handle<Object> screen = z->ActiveBlackScreen();
  ASSERT_TRUE(screen);
  auto* group = screen->getComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr) << "the screen gets an opacity group";

  stepUntil(made + 2.99);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  stepUntil(made + 3.8);
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  stepUntil(made + 4.6 - kFrame);
  ASSERT_TRUE(screen);
  EXPECT_GT(group->alpha, 0.0f);
  stepUntil(made + 4.6);
  EXPECT_FALSE(screen) << "destroyed when the fade ends";
}

// A black screen that is not faded lives for blackScreenDuration, or for good when it is not to be
// destroyed; it outlives the performer that made it either way.
struct ScreenLifeCase {
  const char* name;
  bool destroy;
  float duration;
};

class BlackScreenLifeTest : public ZindleSpecialBlackTest, public ::testing::WithParamInterface<ScreenLifeCase> {};

TEST_P(BlackScreenLifeTest, AnUnfadedBlackScreenLivesForItsDuration) {
  const ScreenLifeCase& c = GetParam();
  buildStage(2);
  configureBlack = [&](ZindleSpecialBlack& z) {
    z.blackScreenOnSpawn = true;
    z.destroyBlackScreen = c.destroy;
    z.blackScreenDuration = c.duration;
  };
  stepUntil(0.5);
  ZindleSpecialBlack* z = dropBlack(0);
  ASSERT_NE(z, nullptr);
  world.step();
  ASSERT_EQ(blackScreensMade.size(), 1u);
  const double made = blackScreensMade[0];
  Handle<Object> screen = z->ActiveBlackScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->getComponent<CanvasGroup>(), nullptr) << "only a faded screen gets an opacity group";
  world.destroy(&z->object());  // the performer goes; its screen keeps its own time
  stepUntil(made + c.duration - kFrame);
  EXPECT_TRUE(screen);
  stepUntil(made + c.duration + kFrame);
  EXPECT_EQ(static_cast<bool>(screen), !c.destroy);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlackScreenLifeTest,
                         ::testing::Values(ScreenLifeCase{"Destroyed", true, 0.75f},
                                           ScreenLifeCase{"Kept", false, 0.75f}),
                         [](const ::testing::TestParamInfo<ScreenLifeCase>& p) { return std::string(p.param.name); });

TEST_F(ZindleSpecialBlackTest, AfterTheSwitchItsSlotHoldsTheEvilPerformerAndEveryOtherSlotIsEmpty) {
  buildStage(5);
  recordSwitches();
  configureBlack = [](ZindleSpecialBlack& z) {
    z.horrorModeOnSpawn = true;
    z.horrorModeDelay = 0.5f;
    z.offsetTimingToPlay = true;
  };
  stepUntil(0.25);
  drop(0, "A");
  drop(1, "B");
  drop(3, "C");
  stepUntil(1.5);  // the loop runs from 1.25; its boundaries fall at 2.25, 3.25, ...
  dropBlack(2);
  stepUntil(2.75 + kFrame);
  ASSERT_EQ(switches, (std::vector<double>{2.75}));

  for (int i : {0, 1, 3, 4}) EXPECT_FALSE(slots[static_cast<std::size_t>(i)]->ImOccupied) << "slot " << i;
  ASSERT_TRUE(slots[2]->ImOccupied);
  EXPECT_EQ(performerOn(2).object().name(), "Evil");
  EXPECT_EQ(&performerOn(2).object().parent()->children().front()->getComponent<Vocel>()->object(),
            &slots[2]->object());
  EXPECT_FALSE(StageContext::of(world).CurrentCharacter) << "the placement used the evil template up";
  EXPECT_EQ(StageContext::of(world).ActiveCount, 1) << "the evil performer counts as placed";

  // The slot starts the clock a second later; the evil performer sings on that first boundary.
  stepUntil(4.0);
  const auto evil = playsOf("Evil");
  ASSERT_FALSE(evil.empty());
  EXPECT_EQ(evil[0].animation, "Loop1");
  EXPECT_DOUBLE_EQ(evil[0].due, 3.75);
  EXPECT_EQ(clockState(), "Loop_Horror");
  for (int i : {0, 1, 3}) EXPECT_FALSE(slots[static_cast<std::size_t>(i)]->TempCharacter) << "slot " << i;
  EXPECT_EQ(evilPerformers(), 1);
}

TEST_F(ZindleSpecialBlackTest, ASecondSwitchCallInTheSameFramePlacesNoSecondEvilPerformer) {
  buildStage(3);
  recordSwitches();
  stepUntil(0.5);
  ZindleSpecialBlack* z = dropBlack(1);
  ASSERT_NE(z, nullptr);
  world.step();
  z->Go_to_Horror_Now();
  z->Go_to_Horror_Now();  // a clip event and a timer together
  stepUntil(2.0);
  EXPECT_EQ(switches.size(), 1u);
  EXPECT_EQ(evilPerformers(), 1);
}

// The jumpscare plays on its own object through a player that ignores the listener volume. Bound
// to onSwitchToHorror it starts on the very sample on which the clock mutes the stage.
struct JumpscareCase {
  const char* name;
  bool hasClip;
  bool onSwitch;         // played from onSwitchToHorror (else right before the switch)
  bool destroyOnSwitch;  // destroyJumpScareSoundOnSwitch
  bool objectAfterSwitch;
};

class JumpscareTest : public ZindleSpecialBlackTest, public ::testing::WithParamInterface<JumpscareCase> {};

TEST_P(JumpscareTest, PlaysOnItsOwnObjectThatTheSwitchRemovesWhenAsked) {
  const JumpscareCase& c = GetParam();
  enableAudio();
  buildStage(3);
  recordSwitches();
  const auto scare = clip("jumpscare", 1.8);
  configureBlack = [&](ZindleSpecialBlack& z) {
    if (c.hasClip) z.jumpscareSound = scare;
    z.destroyJumpScareSoundOnSwitch = c.destroyOnSwitch;
  };
  stepUntil(0.5);
  ZindleSpecialBlack* z = dropBlack(1);
  ASSERT_NE(z, nullptr);
  float volumeAtScare = -1;
  bool ignoresListener = false;
  auto scream = [&] {
    z->JumpsacreSound();
    volumeAtScare = engine->listenerVolume();
    if (Object* o = z->audio.get()) ignoresListener = o->getComponent<AudioPlayer>()->ignoreListenerVolume;
  };
  if (c.onSwitch) z->onSwitchToHorror.add(scream);
  stepUntil(0.75);
  if (!c.onSwitch) scream();
  z->Go_to_Horror_Now();
  const double switchedAt = switches.at(0);
  stepUntil(2.0);

  Object* jumpscare = world.findObject("Jumpscare");
  EXPECT_EQ(jumpscare != nullptr, c.objectAfterSwitch);
  const auto rows = voices();
  std::vector<VoiceRow> scares;
  for (const auto& v : rows)
    if (v.object == "Jumpscare") scares.push_back(v);
  if (!c.hasClip) {
    EXPECT_TRUE(scares.empty());
    return;
  }
  EXPECT_TRUE(ignoresListener);
  ASSERT_EQ(scares.size(), 1u);
  EXPECT_EQ(scares[0].clip, "jumpscare");
  if (c.onSwitch) {
    EXPECT_FLOAT_EQ(volumeAtScare, 0.0f) << "the clock had muted the stage";
    EXPECT_EQ(scares[0].sample, std::llround(switchedAt * 48000) + AudioEngine::kSchedulingDelay);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpscareTest,
                         ::testing::Values(JumpscareCase{"FromTheSwitchKept", true, true, false, true},
                                           JumpscareCase{"BeforeTheSwitchCut", true, false, true, false},
                                           JumpscareCase{"BeforeTheSwitchKept", true, false, false, true},
                                           JumpscareCase{"NoClip", false, false, true, false}),
                         [](const ::testing::TestParamInfo<JumpscareCase>& p) { return std::string(p.param.name); });

// On a performer drawn by its state machine the behaviour sits on the picture below the root,
// next to the clip event relay that calls it.
TEST_F(ZindleSpecialBlackTest, TheClipEventRelayReachesABehaviourOneLevelBelowThePerformer) {
  buildStage(3);
  recordSwitches();
  auto evil = performer("Evil");
  auto base = performer("Black");
  AnimatorEventCharacter* relay = nullptr;
  auto black = std::make_shared<CodeTemplate>("Black", [&](World& w, Object* parent) {
    Object* root = base->build(w, parent);
    Object* body = w.createObject("Body", root);
    auto* z = body->addComponent<ZindleSpecialBlack>();
    z->Animation = true;
    z->Black_Evil_Template = evil;
    relay = body->addComponent<AnimatorEventCharacter>();
    return root;
  });
  slots[2]->Hrira(black, nullptr);
  world.step();
  ASSERT_NE(relay, nullptr);
  relay->Go_to_Horror_Now();
  EXPECT_EQ(switches.size(), 1u);
  ASSERT_TRUE(slots[2]->ImOccupied);
  EXPECT_EQ(performerOn(2).object().name(), "Evil");
}

}  // namespace
}  // namespace vrinko::game::test
