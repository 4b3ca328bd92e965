// Clip events: exact due times across frames and loop wraps, order within one frame, restarts
// from inside an event, and restart versus leave-playing.
#include <cmath>

#include "anim_fixture.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world_engine.h"

using namespace vrinko;
using namespace vrinko::test;

namespace {

// The loop clock of a stage: a 5 s loop announcing its two halves.
const char* kClock = R"({"default": "Inactive", "states": [
  {"name": "Inactive"},
  {"name": "Loop", "clip": {"length": 5.0, "loop": true, "events": [
    {"time": 0, "function": "Boundary", "arg": "Loop1"},
    {"time": 2.5, "function": "Boundary", "arg": "Loop2"}]}}]})";

// The name becomes the suffix of the generated test's name, so it may hold only letters, digits
// and underscores and must be unique. The dt is the frame length in seconds.
struct FrameCase {
  const char* name;
  double dt;
};

// WithParamInterface adds GetParam to the ordinary AnimWorld fixture, so these cases share
// makeAnimator, receiver_ and stepFor with the plain TEST_F tests below.
class ClipEventTiming : public AnimWorld, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ClipEventTiming, LoopBoundariesFallDueAtExactMultiplesOfTheLengthFromTheStart) {
  Animator& a = makeAnimator(kClock);
  // Started from a callback due between frames (a routine's deadline, say).
  const double start = world_.time().time + 0.0123;
  {
    // play() takes its start from the due time in force, so the loop begins at 0.0123 s past the
    // frame and not on it. The scope must close before stepping, or that due time would still be
    // in force during the frames.
    DueTimeScope due(world_, start);
    a.play("Loop");
  }
  // 61 s has room for k = 0 to 24, the last event falling due 60 s after the start. The check
  // below asks for 24 as a minimum, not an exact count.
  stepFor(61.0, GetParam().dt);

  const auto& fired = receiver_->fired;
  ASSERT_GE(fired.size(), 24u);
  for (std::size_t k = 0; k < fired.size(); ++k) {
    const double expected = start + static_cast<double>(k) * 2.5;
    // Compared exactly, not nearly. Multiples of 2.5 are exact in a double, so the one rounding is
    // in the sum with start; a due time built by adding up frame lengths would gather more and
    // fail. For k = 3 the value is start + 7.5.
    EXPECT_EQ(fired[k].due, expected) << "event " << k;
    EXPECT_EQ(fired[k].what, k % 2 == 0 ? "Loop1" : "Loop2") << "event " << k;
    // Fired in the first frame at or after its due time.
    EXPECT_GE(fired[k].frameTime, fired[k].due) << "event " << k;
    // An event may be late by less than one frame. The 1e-9 allows for rounding in the summed
    // frame times.
    EXPECT_LT(fired[k].frameTime - fired[k].due, GetParam().dt + 1e-9) << "event " << k;
  }
  // Every 5 s boundary is start + k * 5.0 exactly: no drift however the frames fell.
  for (std::size_t k = 0; k < fired.size(); k += 2) EXPECT_EQ(fired[k].due, start + static_cast<double>(k / 2) * 5.0);
}

// None of these frame lengths divides 2.5 s evenly, so events fall inside frames. At 6.3 s a frame
// outlasts the whole loop and has to deliver two or three events, crossing a wrap on the way.
INSTANTIATE_TEST_SUITE_P(FrameRates, ClipEventTiming,
                         ::testing::Values(FrameCase{"fps60", 1.0 / 60}, FrameCase{"fps7", 1.0 / 7},
                                           FrameCase{"slowFrames", 0.9}, FrameCase{"longerThanTheLoop", 6.3}),
                         [](const auto& p) { return std::string(p.param.name); });

// The events are listed out of time order on purpose, and two share 0.2 s: that tie is settled by
// their order in the list, so "Count 2" comes before "Mark".
TEST_F(AnimWorld, SeveralEventsInOneFrameFireInTimeOrderWithTheirOwnDueTimes) {
  Animator& a = makeAnimator(R"({"states": [{"name": "Burst", "clip": {"length": 1, "events": [
      {"time": 0.3, "function": "Count", "arg": 3},
      {"time": 0.1, "function": "Count", "arg": 1},
      {"time": 0.2, "function": "Count", "arg": 2},
      {"time": 0.2, "function": "Mark"}]}}]})");
  a.play("Burst");  // due at frame 0's time, 0
  stepBy(0.5);
  EXPECT_EQ(receiver_->names(), (std::vector<std::string>{"Count 1", "Count 2", "Mark", "Count 3"}));
  ASSERT_EQ(receiver_->fired.size(), 4u);
  EXPECT_DOUBLE_EQ(receiver_->fired[0].due, 0.1);
  EXPECT_DOUBLE_EQ(receiver_->fired[1].due, 0.2);
  EXPECT_DOUBLE_EQ(receiver_->fired[3].due, 0.3);
  // The frame time is the same 0.5 for all four, while each due time stays the event's own. Code
  // run by an event can therefore tell when it should have happened from when it was handled.
  for (const auto& f : receiver_->fired) EXPECT_DOUBLE_EQ(f.frameTime, 0.5);
  stepFor(2, 0.25);  // a clip that does not loop fires its events once
  EXPECT_EQ(receiver_->fired.size(), 4u);
}

TEST_F(AnimWorld, OneFrameAcrossSeveralLoopWrapsFiresEveryPass) {
  Animator& a = makeAnimator(R"({"states": [{"name": "Tick", "clip": {"length": 0.1, "loop": true, "events": [
      {"time": 0.05, "function": "Mark"}]}}]})");
  a.play("Tick");
  // The step crosses the wraps at 0.1, 0.2 and 0.3 s and ends just after the fourth event at 0.35
  // s; the next would be due at 0.45 s.
  stepBy(0.36);
  ASSERT_EQ(receiver_->fired.size(), 4u);  // 0.05, 0.15, 0.25, 0.35
  for (std::size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(receiver_->fired[k].due, 0.05 + 0.1 * static_cast<double>(k));
}

TEST_F(AnimWorld, AnEventAtTimeZeroFiresWhenTheStateStartsAndAtEveryWrap) {
  Animator& a = makeAnimator(kClock);
  a.play("Loop");
  // One short frame is far from the 2.5 s event, so the single "Loop1" can come only from the
  // start of the state, with the time of the play() call as its due time.
  stepBy(1.0 / 60);
  ASSERT_EQ(receiver_->names(), (std::vector<std::string>{"Loop1"}));
  EXPECT_EQ(receiver_->fired[0].due, 0.0);
}

struct RestartCase {
  const char* name;
  double dt;
};
class RestartInsideEvent : public AnimWorld, public ::testing::WithParamInterface<RestartCase> {};

// A's event at 1.0 s switches to B, which then counts from 1.0 and not from the end of the frame.
// Its events fall at 1.0, 1.25, 2.0 and 2.25, and the next, at 3.0, lies beyond the 2.5 s run.
// "old pass", due at 1.5, must not appear, since A was left before it.
TEST_P(RestartInsideEvent, AbandonsTheOldPassAndRunsTheNewStateFromTheEventsDueTime) {
  Animator& a = makeAnimator(R"({"states": [
    {"name": "A", "clip": {"length": 4, "loop": true, "events": [
      {"time": 1.0, "function": "PlayState", "arg": "B"},
      {"time": 1.5, "function": "Boundary", "arg": "old pass"}]}},
    {"name": "B", "clip": {"length": 1, "loop": true, "events": [
      {"time": 0.0, "function": "Boundary", "arg": "B starts"},
      {"time": 0.25, "function": "Boundary", "arg": "B quarter"}]}}]})");
  a.play("A");
  stepFor(2.5, GetParam().dt);
  const std::vector<std::string> expected = {"PlayState B", "B starts", "B quarter", "B starts", "B quarter"};
  // ASSERT and not EXPECT, because the loop below indexes five entries and would run past the end
  // of a shorter list.
  ASSERT_EQ(receiver_->names(), expected);
  const double dues[] = {1.0, 1.0, 1.25, 2.0, 2.25};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(receiver_->fired[k].due, dues[k]) << expected[k];
  EXPECT_EQ(a.currentStateName(), "B");
}

// With one 2.5 s frame the switch happens in the middle of an advance, and the 1.5 s left over
// must be spent on B. At 60 fps the same due times must come out of many small frames.
INSTANTIATE_TEST_SUITE_P(Frames, RestartInsideEvent,
                         ::testing::Values(RestartCase{"fps60", 1.0 / 60}, RestartCase{"oneBigFrame", 2.5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimWorld, PlayRestartsButPlayIfNotPlayingLeavesARunningStateAlone) {
  Animator& a = makeAnimator(kClock);
  a.play("Loop");
  // Steps of 0.125 s are exact in binary, so the clip time adds up to 1.0 without rounding.
  stepFor(1.0, 0.125);
  EXPECT_DOUBLE_EQ(a.currentStateInfo().time, 1.0);

  a.playIfNotPlaying("Loop");
  EXPECT_DOUBLE_EQ(a.currentStateInfo().time, 1.0);
  stepFor(1.5, 0.125);  // the running pass reaches its 2.5 s boundary
  ASSERT_EQ(receiver_->names(), (std::vector<std::string>{"Loop1", "Loop2"}));
  EXPECT_DOUBLE_EQ(receiver_->fired[1].due, 2.5);

  a.play("Loop");  // from its beginning: the 0 s event fires again, now
  EXPECT_DOUBLE_EQ(a.currentStateInfo().time, 0.0);
  // play() has already reset the state time, but the 0 s event is only delivered in the next
  // frame. It still carries 2.5, the world time at which play() was called.
  stepBy(0.125);
  ASSERT_EQ(receiver_->fired.size(), 3u);
  EXPECT_EQ(receiver_->fired[2].what, "Loop1");
  EXPECT_DOUBLE_EQ(receiver_->fired[2].due, 2.5);

  a.playIfNotPlaying("Inactive");  // not playing: it starts
  EXPECT_EQ(a.currentStateName(), "Inactive");
  EXPECT_TRUE(a.isPlaying("Inactive"));
  EXPECT_FALSE(a.isPlaying("Loop"));
}

TEST_F(AnimWorld, TheDefaultStateStartsWhenTheAnimatorIsEnabledAndAgainOnReenable) {
  Animator& a = makeAnimator(R"({"default": "Loop", "states": [{"name": "Idle"},
    {"name": "Loop", "clip": {"length": 1, "loop": true, "events": [{"time": 0, "function": "Mark"}]}}]})");
  stepBy(0.5);
  EXPECT_EQ(a.currentStateName(), "Loop");
  EXPECT_EQ(receiver_->fired.size(), 1u);
  // Leaving the default state first makes the check after re-enabling meaningful: the animator
  // returns to "Loop", not to the "Idle" it was in when disabled.
  a.play("Idle");
  a.setEnabled(false);
  stepFor(3, 0.5);  // a disabled animator does not advance
  EXPECT_EQ(receiver_->fired.size(), 1u);
  a.setEnabled(true);
  EXPECT_EQ(a.currentStateName(), "Loop");
  stepBy(0.5);
  EXPECT_EQ(receiver_->fired.size(), 2u);
  // 0.5 s before disabling plus 3 s disabled: the new pass starts at 3.5, the moment of enabling,
  // though its event is handled in the frame ending at 4.0.
  EXPECT_DOUBLE_EQ(receiver_->fired[1].due, 3.5);
}

TEST_F(AnimWorld, UnknownStatesAndEventsWithoutReceiverAreLoggedNotFatal) {
  Animator& a = makeAnimator(R"({"states": [{"name": "S", "clip": {"length": 1, "events": [
      {"time": 0.1, "function": "NobodyHasThis"}]}}]})");
  // Capture begins after the animator is built, so the lines examined come only from the two
  // play() calls and the step.
  Log::beginCapture();
  a.play("Missing");
  a.play("S");
  stepBy(0.5);
  const auto lines = Log::endCapture();
  bool missingState = false, noReceiver = false;
  for (const auto& l : lines) {
    missingState |= l.text.find("no state named 'Missing'") != std::string::npos;
    noReceiver |= l.text.find("'NobodyHasThis'") != std::string::npos && l.level == LogLevel::Error;
  }
  EXPECT_TRUE(missingState);
  EXPECT_TRUE(noReceiver);
  EXPECT_EQ(a.currentStateName(), "S");
}

TEST_F(AnimWorld, SpeedScalesClipTimeAndEventDueTimes) {
  Animator& a = makeAnimator(kClock);
  a.speed = 2;
  a.play("Loop");
  // Clip time runs at twice world time, so the 2.5 s event is due at 2.5 / 2 = 1.25 and the wrap
  // at 5 / 2 = 2.5.
  stepFor(3.0, 0.1);
  ASSERT_GE(receiver_->fired.size(), 3u);
  EXPECT_DOUBLE_EQ(receiver_->fired[1].due, 1.25);
  EXPECT_DOUBLE_EQ(receiver_->fired[2].due, 2.5);
}

TEST_F(AnimWorld, PlayWithALayerAndNormalizedTimeStartsPartWayOnThatLayerOnly) {
  Animator& a = makeAnimator(R"({"layers": [
    {"name": "Base", "states": [{"name": "Idle"}, {"name": "Loop", "clip": {"length": 4, "loop": true,
       "events": [{"time": 3, "function": "Boundary", "arg": "base"}]}}]},
    {"name": "Top", "states": [{"name": "Idle"}, {"name": "Loop", "clip": {"length": 4, "loop": true,
       "events": [{"time": 3, "function": "Boundary", "arg": "top"}]}}]}]})");
  // Normalized time 0.5 of a 4 s clip starts at 2 s, which leaves 1 s to the event at 3 s. Both
  // layers hold a "Loop", and the differing event arguments show which one ran.
  a.play("Loop", 1, 0.5f);
  EXPECT_EQ(a.currentStateName(0), "Idle");
  EXPECT_EQ(a.currentStateName(1), "Loop");
  stepFor(1.0, 0.25);
  ASSERT_EQ(receiver_->names(), (std::vector<std::string>{"top"}));
  EXPECT_DOUBLE_EQ(receiver_->fired[0].due, 1.0);
  a.play("Loop");  // every layer that has it
  EXPECT_EQ(a.currentStateName(0), "Loop");
}

}  // namespace
