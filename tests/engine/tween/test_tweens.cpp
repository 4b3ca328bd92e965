// Tweens: easing values, values at chosen times for each cycle mode, delays, completion, stop,
// targets that die, shakes, and the settings records read from scene JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/core/easing.h"
#include "vrinko/core/easing_names.h"
#include "vrinko/tween/tween.h"

using namespace vrinko;

namespace {

// The loop runs over the enum's own name table, so a curve added there is checked too. Looking
// each name up again must give the same value, which means no two curves can share a name.
TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (const auto& [e, name] : EnumNames<Ease>::values) {
    EXPECT_NEAR(ease(e, 0), 0, 1e-9) << name;
    EXPECT_NEAR(ease(e, 1), 1, 1e-9) << name;
    EXPECT_EQ(easeFromName(name), e);
  }
}

TEST(Easing, ValuesAtChosenPoints) {
  struct Case {
    Ease e;
    double t, expected;
  };
  // Worked by hand from the curve formulas. InOutQuad at 0.75 is 1 - 2 * 0.25^2 = 0.875, OutQuart
  // at 0.5 is 1 - 0.5^4 = 0.9375, and InExpo at 0.5 is 2^-5 = 1/32.
  const Case cases[] = {
      {Ease::Linear, 0.25, 0.25},      {Ease::InQuad, 0.5, 0.25},      {Ease::OutQuad, 0.5, 0.75},
      {Ease::InOutQuad, 0.25, 0.125},  {Ease::InOutQuad, 0.75, 0.875}, {Ease::InCubic, 0.5, 0.125},
      {Ease::InOutCubic, 0.25, 0.0625}, {Ease::OutQuart, 0.5, 0.9375}, {Ease::InQuint, 0.5, 0.03125},
      {Ease::InSine, 0.5, 1 - std::cos(3.14159265358979 / 4)},     {Ease::InExpo, 0.5, 1.0 / 32},
      {Ease::OutCirc, 0.5, std::sqrt(0.75)},                        {Ease::OutBounce, 0.5, 0.765625},
      {Ease::Default, 0.5, 0.75},  // the default is OutQuad
  };
  for (const auto& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.expected, 1e-9) << easeName(c.e) << " at " << c.t;
  // The curves that leave the 0 to 1 range are only checked for the side they leave it on, not for
  // how far.
  EXPECT_LT(ease(Ease::InBack, 0.3), 0);     // backs off first
  EXPECT_GT(ease(Ease::OutBack, 0.7), 1);    // overshoots
  EXPECT_GT(ease(Ease::OutElastic, 0.1), 1);
}

class Tweens : public ::testing::Test {
 protected:
  // The world takes ownership of the time source, and clock_ stays as a plain pointer for driving
  // it. Tweens are installed before the first step, and the target is created after it, so the
  // tests count their times from that moment.
  Tweens() : clock_(new ManualTimeSource), world_(std::unique_ptr<TimeSource>(clock_)) {
    Tween::install(world_);
    world_.step();
    obj_ = world_.createObject("Target");
  }
  // Takes a point in time, not a length: the step is the difference from the world's current time.
  // After stepTo(0.5), stepTo(1.5) advances by 1.0, so the times within a test must not go down.
  void stepTo(double t) {
    clock_->setNextStep(t - world_.time().time);
    world_.step();
  }
  // Must stay declared before world_: members are initialised in declaration order, and world_ is
  // built from this pointer.
  ManualTimeSource* clock_;
  World world_;
  Object* obj_;
};

TEST_F(Tweens, AValueTweenWritesTheEasedValueEveryFrameAndCompletesOnce) {
  std::vector<float> values;
  int completed = 0;
  Tween::value(*obj_, 0.0f, 10.0f, 1.0, [&](float v) { values.push_back(v); })
      .setEase(Ease::InQuad)
      .onComplete([&] { ++completed; });
  stepTo(0.0);  // same time as creation
  stepTo(0.5);
  stepTo(1.5);
  stepTo(2.0);
  // Half way, InQuad gives 0.25, hence 2.5. The step to 1.5 overshoots the one-second duration and
  // still writes exactly 10, and the step to 2.0 adds no further value.
  EXPECT_EQ(values, (std::vector<float>{0.0f, 2.5f, 10.0f}));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tween::countOf(*obj_), 0);
}

struct CycleCase {
  const char* name;
  CycleMode mode;
  // Times must be in ascending order, because they are passed to stepTo one after another.
  std::vector<std::pair<double, float>> samples;  // (time, value)
};

class TweenCycles : public Tweens, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(TweenCycles, ValuesAtChosenTimes) {
  float last = -1;
  Tween::value(*obj_, 0.0f, 10.0f, 1.0, [&](float v) { last = v; }).setEase(Ease::Linear).setCycles(3, GetParam().mode);
  for (const auto& [t, v] : GetParam().samples) {
    stepTo(t);
    EXPECT_NEAR(last, v, 1e-4) << GetParam().name << " at " << t;
  }
}

// The sample at 4.0 lies past the end at 3.0 and checks the resting value: 10 for the first two
// modes, 3 * 10 = 30 for Incremental. The names become part of the test names, so googletest needs
// them unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, TweenCycles,
    ::testing::Values(CycleCase{"Restart", CycleMode::Restart, {{0.25, 2.5f}, {1.25, 2.5f}, {2.75, 7.5f}, {4.0, 10.0f}}},
                      CycleCase{"BackAndForth", CycleMode::BackAndForth, {{0.25, 2.5f}, {1.25, 7.5f}, {2.75, 7.5f}, {4.0, 10.0f}}},
                      CycleCase{"Incremental", CycleMode::Incremental, {{0.25, 2.5f}, {1.25, 12.5f}, {2.75, 27.5f}, {4.0, 30.0f}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Tweens, BackAndForthOverAnEvenNumberOfCyclesEndsWhereItStarted) {
  float last = -1;
  Tween::value(*obj_, 0.0f, 10.0f, 1.0, [&](float v) { last = v; }).setCycles(2, CycleMode::BackAndForth);
  // One step jumps over both cycles, so the final value has to follow from the number of cycles,
  // not from the frames seen on the way.
  stepTo(3.0);
  EXPECT_FLOAT_EQ(last, 0.0f);
}

TEST_F(Tweens, StartAndEndDelaysHoldTheTweenAndItsCompletion) {
  std::vector<float> values;
  bool done = false;
  Tween::value(*obj_, 0.0f, 1.0f, 1.0, [&](float v) { values.push_back(v); })
      .setEase(Ease::Linear)
      .setDelay(0.5, 0.25)
      .onComplete([&] { done = true; });
  stepTo(0.25);
  EXPECT_TRUE(values.empty());
  stepTo(1.0);
  // Comparing the whole list also shows that nothing was written during the start delay.
  EXPECT_EQ(values, (std::vector<float>{0.5f}));
  stepTo(1.6);
  EXPECT_FALSE(done);  // the end value is written, the end delay runs
  EXPECT_FLOAT_EQ(values.back(), 1.0f);
  stepTo(1.8);
  EXPECT_TRUE(done);
}

TEST_F(Tweens, UnscaledTweensRunOnRealTime) {
  float last = -1;
  Tween::value(*obj_, 0.0f, 1.0f, 1.0, [&](float v) { last = v; }).setEase(Ease::Linear).setUnscaledTime(true);
  clock_->advanceRealTime(0.5);  // real time runs ahead of game time (a paused or slowed game)
  // Game time does not move in this step, so the 0.5 can only come from real time.
  stepTo(0.0);
  EXPECT_FLOAT_EQ(last, 0.5f);
}

TEST_F(Tweens, StopEndsWithoutCompletionAndCompleteJumpsToTheEnd) {
  float a = -1, b = -1;
  bool aDone = false, bDone = false;
  auto ha = Tween::value(*obj_, 0.0f, 1.0f, 1.0, [&](float v) { a = v; }).setEase(Ease::Linear).onComplete([&] { aDone = true; });
  auto hb = Tween::value(*obj_, 0.0f, 1.0f, 1.0, [&](float v) { b = v; }).setEase(Ease::Linear).onComplete([&] { bDone = true; });
  stepTo(0.5);
  ha.stop();
  hb.complete();
  // Checked before the next step: stop and complete take effect at once, and complete writes the
  // end value and runs its callback inside the call.
  EXPECT_FALSE(ha.active());
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_TRUE(bDone);
  stepTo(2.0);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FALSE(aDone);
}

TEST_F(Tweens, ATweenOnADestroyedTargetStopsQuietly) {
  int writes = 0;
  bool done = false;
  auto h = Tween::moveLocal(*obj_, {5, 0, 0}, 1.0).onComplete([&] { done = true; });
  Tween::value(*obj_, 0.0f, 1.0f, 1.0, [&](float) { ++writes; });
  stepTo(0.5);
  const int before = writes;
  world_.destroy(obj_);
  stepTo(0.6);  // destroyed at the end of this frame
  stepTo(2.0);
  EXPECT_FALSE(h.active());
  EXPECT_FALSE(done);
  // The object lives until the end of the frame in which it is destroyed, so one more write is
  // allowed but not required.
  EXPECT_LE(writes, before + 1);
}

TEST_F(Tweens, TheStartCallbackRunsOnceWhenTheDelayIsOverAfterTheStartValueIsRead) {
  obj_->transform().setLocalPosition({2, 0, 0});
  int started = 0;
  float xAtStart = 0;
  Tween::moveLocalX(*obj_, 4, 1.0).setEase(Ease::Linear).setDelay(0.5).onStart([&] {
    ++started;
    xAtStart = obj_->transform().localPosition().x;
  });
  stepTo(0.25);
  EXPECT_EQ(started, 0) << "still in its delay";
  obj_->transform().setLocalPosition({3, 0, 0});  // moved meanwhile: the tween starts from here
  stepTo(0.75);
  EXPECT_EQ(started, 1);
  // The frame at 0.75 is already 0.25 s past the delay, yet the callback sees 3: it runs before
  // that frame's value, 3 + (4 - 3) * 0.25 = 3.25, is written.
  EXPECT_FLOAT_EQ(xAtStart, 3);
  EXPECT_NEAR(obj_->transform().localPosition().x, 3.25, 1e-5);
  stepTo(1.25);
  stepTo(2.0);
  EXPECT_EQ(started, 1) << "once";
}

TEST_F(Tweens, TransformTweensRunFromTheCurrentValue) {
  obj_->transform().setLocalPosition({2, 0, 0});
  obj_->transform().setLocalScale(1.0f);
  Tween::moveLocal(*obj_, {4, 2, 0}, 1.0).setEase(Ease::Linear);
  // Lasts twice as long as the other two, so at 0.5 it is a quarter done: 1 + (3 - 1) * 0.25 =
  // 1.5.
  Tween::scale(*obj_, 3.0f, 2.0).setEase(Ease::Linear);
  Tween::rotateZ(*obj_, 90, 1.0).setEase(Ease::Linear);
  stepTo(0.5);
  EXPECT_NEAR(obj_->transform().localPosition().x, 3, 1e-5);
  EXPECT_NEAR(obj_->transform().localPosition().y, 1, 1e-5);
  EXPECT_NEAR(obj_->transform().localScale().x, 1.5, 1e-5);
  EXPECT_NEAR(obj_->transform().localRotationZ(), 45, 1e-4);
}

TEST_F(Tweens, SettingsRecordDrivesALocalYTween) {
  TweenSettings s;
  s.startValue = -1;
  s.endValue = 1;
  s.duration = 0.5f;
  s.ease = Ease::Linear;
  s.startDelay = 0.25f;
  Tween::moveLocalY(*obj_, s);
  // The 0.25 s delay leaves 0.25 s of the 0.5 s duration, which is half way from -1 to 1.
  stepTo(0.5);
  EXPECT_NEAR(obj_->transform().localPosition().y, 0, 1e-5);
  stepTo(1.0);  // the first one ends at 1
  EXPECT_NEAR(obj_->transform().localPosition().y, 1, 1e-5);
  // The start value of -1 is now ignored. Half way from 5 to the end value 1 is 3.
  s.fromCurrent = true;
  s.startDelay = 0;
  obj_->transform().setLocalPosition({0, 5, 0});
  Tween::moveLocalY(*obj_, s);  // from 5, read when it begins
  stepTo(1.25);
  EXPECT_NEAR(obj_->transform().localPosition().y, 3, 1e-5);
}

TEST_F(Tweens, AShakeStaysWithinItsStrengthAndFallsBackToRest) {
  ShakeSettings s;
  s.strength = {0.5f, 0.25f, 0};
  s.frequency = 20;
  s.duration = 1;
  obj_->transform().setLocalPosition({1, 1, 0});
  Tween::shakePosition(*obj_, s);
  bool moved = false;
  // Stops at 59/60 s, so each sample falls inside the one-second shake. The limits are measured
  // from the rest position (1, 1, 0), separately for each axis.
  for (int i = 1; i < 60; ++i) {
    stepTo(i / 60.0);
    const Vec3 p = obj_->transform().localPosition();
    EXPECT_LE(std::abs(p.x - 1), 0.5f + 1e-5);
    EXPECT_LE(std::abs(p.y - 1), 0.25f + 1e-5);
    EXPECT_FLOAT_EQ(p.z, 0);
    moved |= p.x != 1.0f;
  }
  EXPECT_TRUE(moved);
  stepTo(1.5);
  // Compared exactly: once over, the shake must leave no remainder in the position.
  EXPECT_EQ(obj_->transform().localPosition(), (Vec3{1, 1, 0}));
}

// Reads a record the way a scene file does.
template <class R>
R readRecord(const char* json) {
  // The least a codec needs to run without a scene: object references are never resolved and
  // assets load as null. Deferred work runs at once, so the record is complete when read returns.
  struct NoRefs : LoadContext {
    void resolveObject(const std::string&, std::function<void(Object*)>) override {}
    std::shared_ptr<void> loadAsset(const std::string&, const std::string&) override { return nullptr; }
    void defer(std::function<void()> fn) override { fn(); }
  } ctx;
  R r;
  FieldCodec<R>::read(nlohmann::json::parse(json), r, ctx);
  return r;
}

TEST(TweenSettingsRecords, AreReadFromSceneJson) {
  const auto s = readRecord<TweenSettings>(R"({"startValue": -15, "endValue": 0, "fromCurrent": true, "duration": 0.2,
      "ease": "OutBack", "cycles": -1, "cycleMode": "BackAndForth", "startDelay": 0.1, "endDelay": 0.3, "unscaledTime": true})");
  EXPECT_FLOAT_EQ(s.startValue, -15);
  EXPECT_TRUE(s.fromCurrent);
  EXPECT_FLOAT_EQ(s.duration, 0.2f);
  EXPECT_EQ(s.ease, Ease::OutBack);
  EXPECT_EQ(s.cycles, -1);
  EXPECT_EQ(s.cycleMode, CycleMode::BackAndForth);
  EXPECT_FLOAT_EQ(s.endDelay, 0.3f);
  EXPECT_TRUE(s.unscaledTime);
  // Leaves out duration, ease and the rest: a record may name only some of its fields.
  const auto v = readRecord<Vec3TweenSettings>(R"({"startValue": [0.75, 0.75, 1], "endValue": [1, 1, 1]})");
  EXPECT_EQ(v.startValue, (Vec3{0.75f, 0.75f, 1}));
  const auto k = readRecord<ShakeSettings>(R"({"strength": [3, 0, 0], "frequency": 15, "falloff": false, "duration": 2})");
  EXPECT_EQ(k.strength, (Vec3{3, 0, 0}));
  EXPECT_FLOAT_EQ(k.frequency, 15);
  EXPECT_FALSE(k.falloff);
  // A misspelt ease must fail the load and not quietly turn into the default curve.
  EXPECT_THROW(readRecord<TweenSettings>(R"({"ease": "Wobbly"})"), FieldError);
}

}  // namespace
