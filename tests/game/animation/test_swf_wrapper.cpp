// The vector-drawn performer: where its clip restarts, that its sounds start on the very sample of
// the frame that shows its loop's first picture (so on the stage's boundary grid), the frame
// events, muting, and the vector path of the performer it drives.
#include <gtest/gtest.h>

#include "animation/swf_fixture.h"

namespace vrinko::game::test {
namespace {

// One clip length with the end frame and repeat flag expected of it. Frames count from 0, so a
// clip shows frame 192 only if it has at least 193 frames.
struct EndFrameCase {
  const char* name;
  int frames;
  int secondLoopFrame;
  int endFrame;
  bool repeatedLoop;
};

class SwfEndFrame : public SwfStageTest, public ::testing::WithParamInterface<EndFrameCase> {};

// No step is taken after instantiate, so the end frame and the repeat flag must already be right
// before the world first advances.
TEST_P(SwfEndFrame, TheClipRestartsAtTwiceTheSecondLoopOrRepeatsLoopOne) {
  const EndFrameCase& k = GetParam();
  buildStage(1);
  Object* o = world.instantiate(*vectorPerformer({.frames = k.frames, .secondLoopFrame = k.secondLoopFrame}));
  auto* w = o->getComponent<SwfWrapper>();
  EXPECT_EQ(w->GetEndFrame(), k.endFrame);
  EXPECT_EQ(w->repeatedLoop, k.repeatedLoop);
}

// With the second loop at 96 the wanted end is 2 * 96 = 192. The 193 and 192 rows sit on either
// side of the limit: 193 frames keep the end at 192, while 192 frames end at 96 and repeat loop
// one.
INSTANTIATE_TEST_SUITE_P(
    Clips, SwfEndFrame,
    ::testing::Values(EndFrameCase{"TwoHundredFrames", 200, 96, 192, false},
                      EndFrameCase{"HundredFiftyFrames", 150, 96, 96, true},
                      EndFrameCase{"LastFrameIsTheEndFrame", 193, 96, 192, false},
                      EndFrameCase{"OneFrameShort", 192, 96, 96, true}),
    [](const auto& p) { return std::string(p.param.name); });

struct GridCase {
  const char* name;
  int frames;
  std::vector<std::string> sounds;  // one per second from the first boundary
};

class SwfOnTheGrid : public SwfStageTest, public ::testing::WithParamInterface<GridCase> {};

// Sample positions are compared exactly, with no tolerance, so a sound that starts even one sample
// early or late fails.
TEST_P(SwfOnTheGrid, SoundsStartOnTheSampleOfTheirLoopsFirstFrame) {
  const GridCase& k = GetParam();
  buildStage(3);
  enableAudio();
  stepUntil(0.5);
  ASSERT_NE(dropTemplate(1, vectorPerformer({.frames = k.frames})), nullptr);
  // Stops half a second after the last expected sound, so one sound too many or too few shows in
  // the count. Five sounds fall at 1.5 to 5.5 and the run ends at 6.0, before the boundary at 6.5.
  stepUntil(1.5 + static_cast<double>(k.sounds.size()) - 0.5);
  ASSERT_FALSE(plays.empty());
  const double boundary = plays[0].due;
  EXPECT_DOUBLE_EQ(boundary, 1.5) << "the first boundary after the clock's delayed start";
  EXPECT_EQ(plays[0].animation, "Loop1");

  const auto rows = voices();
  ASSERT_EQ(rows.size(), k.sounds.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].clip, k.sounds[i]) << i;
    EXPECT_EQ(rows[i].sample, sampleAt(boundary + static_cast<double>(i))) << "voice " << i << " off the grid";
  }
}

// At 200 frames the clip reaches its second loop, so the sounds alternate. At 150 it restarts at
// 96, one second in, and each boundary sounds sound1 again.
INSTANTIATE_TEST_SUITE_P(
    Clips, SwfOnTheGrid,
    ::testing::Values(GridCase{"BothLoopsAlternate", 200, {"sound1", "sound2", "sound1", "sound2", "sound1"}},
                      GridCase{"TooShortRepeatsLoopOne", 150, {"sound1", "sound1", "sound1", "sound1"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SwfStageTest, ABoundaryOnLoop2StartsSound2AndTheClipGoesOnToLoop1) {
  buildStage(3);
  enableAudio();
  stepUntil(0.5);
  dropTemplate(0, performer("First"));  // starts the clock; its boundaries are at 1.5, 2.5, ...
  // 1.75 lies between two boundaries, so the performer has to wait for 2.5, the clock's second
  // boundary, which falls on Loop2.
  stepUntil(1.75);
  ASSERT_NE(dropTemplate(1, vectorPerformer()), nullptr);
  stepUntil(4.0);
  // Still a single play although 3.5 has passed: the clip runs on into Loop1 by itself and starts
  // sound1 without another play from the stage.
  ASSERT_EQ(playsOf("Vec").size(), 1u);
  EXPECT_EQ(playsOf("Vec")[0].animation, "Loop2");
  EXPECT_DOUBLE_EQ(playsOf("Vec")[0].due, 2.5);
  std::vector<std::pair<std::string, std::int64_t>> got;
  for (const auto& v : voices()) got.emplace_back(v.clip, v.sample);
  const std::vector<std::pair<std::string, std::int64_t>> want{{"sound2", sampleAt(2.5)}, {"sound1", sampleAt(3.5)}};
  EXPECT_EQ(got, want);
}

TEST_F(SwfStageTest, FrameEventsAreRaisedOncePerFrameShownAlsoAfterTheRestart) {
  buildStage(1);
  stepUntil(0.5);
  Character* c = dropTemplate(0, vectorPerformer());
  ASSERT_NE(c, nullptr);
  auto* w = c->object().getComponent<SwfWrapper>();
  std::vector<double> atZero, atNinetySix, atEnd;
  // The listeners go in before the first boundary at 1.5, so the first showing of frame 0 is
  // counted too.
  w->frameEvents.resize(3);
  w->frameEvents[0].index = 0;
  w->frameEvents[0].eventToExecute.add([&] { atZero.push_back(world.time().dueTime()); });
  w->frameEvents[1].index = 96;
  w->frameEvents[1].eventToExecute.add([&] { atNinetySix.push_back(world.time().dueTime()); });
  w->frameEvents[2].index = 192;
  w->frameEvents[2].eventToExecute.add([&] { atEnd.push_back(world.time().dueTime()); });
  std::vector<SwfWrapper::Loop> loops;
  w->onPlayingLoop.add([&](SwfWrapper::Loop l) { loops.push_back(l); });
  stepUntil(5.6);
  // A full cycle lasts two seconds: frame 0 at 1.5, frame 96 at 2.5, then frame 0 again at 3.5,
  // where frame 192 would have been due.
  EXPECT_EQ(atZero, (std::vector<double>{1.5, 3.5, 5.5}));
  EXPECT_EQ(atNinetySix, (std::vector<double>{2.5, 4.5}));
  EXPECT_TRUE(atEnd.empty()) << "the end frame is never shown: the clip is back on loop 1 at once";
  using L = SwfWrapper::Loop;
  EXPECT_EQ(loops, (std::vector<L>{L::Loop1, L::Loop2, L::Loop1, L::Loop2, L::Loop1}));
}

TEST_F(SwfStageTest, PlayingTheLoopAlreadyStartedDoesNotMoveThePlayhead) {
  buildStage(1);
  Object* o = world.instantiate(*vectorPerformer());
  auto* w = o->getComponent<SwfWrapper>();
  auto& clipPlayer = clipOf(*o->getComponent<Character>());
  // The first step lets the performer start, which puts the clip on its idle frame. Without it the
  // start would come after the plays below.
  world.step();
  EXPECT_EQ(clipPlayer.currentFrame(), 1) << "at rest on the idle frame";
  w->Play("Loop2");
  EXPECT_EQ(clipPlayer.currentFrame(), 96);
  stepUntil(world.time().time + 0.25);
  const int running = clipPlayer.currentFrame();
  EXPECT_GT(running, 96);
  w->Play("Loop2");
  // The world does not step from here to the end, so a change of frame can only come from Play
  // itself.
  EXPECT_EQ(clipPlayer.currentFrame(), running);
  w->Play("Idle");
  EXPECT_EQ(clipPlayer.currentFrame(), running) << "Idle leaves the playhead where it is";
  w->Play("Loop1");
  EXPECT_EQ(clipPlayer.currentFrame(), 0);
}

TEST_F(SwfStageTest, AnUnknownLoopNameIsAnErrorAndChangesNothing) {
  buildStage(1);
  Object* o = world.instantiate(*vectorPerformer());
  auto* w = o->getComponent<SwfWrapper>();
  world.step();
  // Capture begins after the first step, so the single line counted below comes from Play.
  Log::beginCapture();
  w->Play("Loop3");
  const auto lines = Log::endCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(w->currentLoop, SwfWrapper::Loop::Idle);
  EXPECT_EQ(clipOf(*o->getComponent<Character>()).currentFrame(), 1);
}

TEST_F(SwfStageTest, MutingShowsTheMutedClipOnTheIdleFrameAndHidesTheAnimatedOne) {
  buildStage(2);
  stepUntil(0.5);
  // Frame 7 differs from the default idle frame of 1, which shows that the muted clip follows the
  // performer's own setting.
  Character* c = dropTemplate(0, vectorPerformer({.idleFrame = 7}));
  ASSERT_NE(c, nullptr);
  stepUntil(2.2);
  slots[0]->_Mute();
  EXPECT_FALSE(clipOf(*c).visible());
  EXPECT_TRUE(mutedOf(*c).object().activeSelf());
  EXPECT_EQ(mutedOf(*c).currentFrame(), 7);
  slots[0]->_UnMute();
  EXPECT_TRUE(clipOf(*c).visible());
  EXPECT_FALSE(mutedOf(*c).object().activeSelf());
}

TEST_F(SwfStageTest, TheVectorPathOrdersAndFadesTheClip) {
  buildStage(3);
  stepUntil(0.5);
  Character* c = dropTemplate(2, vectorPerformer());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->vectorClip.get(), &clipOf(*c));
  EXPECT_EQ(clipOf(*c).sortingOrder(), 2) << "the slot's order reaches the clip";
  EXPECT_EQ(mutedOf(*c).sortingOrder(), 2);
  EXPECT_EQ(c->Sound2.get(), sound2.get());
  c->fadawayExit = true;
  // The exit may destroy the performer, so the handle is checked before the raw pointer is read
  // again.
  Handle<Character> h(c);
  c->MoveDown();
  world.step();
  world.step();
  ASSERT_TRUE(h);
  EXPECT_LT(clipOf(*c).color().a, 1.0f) << "a fading exit fades the clip's tint";
}

TEST_F(SwfStageTest, APerformerToldToPlayBeforeItsFirstFrameKeepsPlaying) {
  buildStage(1);
  Object* o = world.instantiate(*vectorPerformer());
  auto* c = o->getComponent<Character>();
  c->Play("Loop1");  // the boundary came in the frame the performer was placed
  // 96 frames pass in a second, so half a second brings the clip to about frame 48. Had the start
  // reset it, it would rest on frame 1.
  stepUntil(0.5);
  EXPECT_GT(clipOf(*c).currentFrame(), 40) << "its start did not put it back on the idle frame";
}

}  // namespace
}  // namespace vrinko::game::test
