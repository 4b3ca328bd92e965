#pragma once
// Tween and shake settings as plain records that scenes set (fields by these names):
//   {"startValue": 0, "endValue": 1, "fromCurrent": false, "duration": 0.5, "ease": "OutBack",
//    "cycles": 1, "cycleMode": "Restart", "startDelay": 0, "endDelay": 0, "unscaledTime": false}
// Shake settings: {"strength": [1, 1, 0], "frequency": 10, "falloff": true, "duration": 0.5, ...}.
#include <utility>

#include "vrinko/core/math.h"
#include "vrinko/core/easing.h"

namespace vrinko {

template <class R>
struct RecordBuilder;
template <class E>
struct EnumNames;

// How a tween of several cycles runs them: each from the start again, forth then back, or each
// continuing from where the last one ended.
enum class CycleMode { Restart, BackAndForth, Incremental };

template <>
struct EnumNames<CycleMode> {
  static constexpr std::pair<CycleMode, const char*> values[] = {
      {CycleMode::Restart, "Restart"}, {CycleMode::BackAndForth, "BackAndForth"}, {CycleMode::Incremental, "Incremental"}};
};

// The timing part shared by every tween.
struct TweenTiming {
  float duration = 1;
  Ease ease = Ease::Default;
  int cycles = 1;  // -1: forever
  CycleMode cycleMode = CycleMode::Restart;
  float startDelay = 0;
  float endDelay = 0;
  bool unscaledTime = false;
};

template <class T>
struct TweenSettingsOf : TweenTiming {
  T startValue{};
  T endValue{};
  bool fromCurrent = false;  // start from the target's value when the tween begins

  TweenTiming timing() const { return *this; }
  static void describe(RecordBuilder<TweenSettingsOf>& b);
};

using TweenSettings = TweenSettingsOf<float>;
using Vec2TweenSettings = TweenSettingsOf<Vec2>;
using Vec3TweenSettings = TweenSettingsOf<Vec3>;

struct ShakeSettings : TweenTiming {
  Vec3 strength{1, 1, 0};  // the largest offset per axis
  float frequency = 10;    // new random offsets per second
  bool falloff = true;     // the strength fades to 0 over the duration

  ShakeSettings() { duration = 0.5f; ease = Ease::Linear; }
  TweenTiming timing() const { return *this; }
  static void describe(RecordBuilder<ShakeSettings>& b);
};

}  // namespace vrinko
