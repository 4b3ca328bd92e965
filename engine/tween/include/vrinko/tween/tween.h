#pragma once
// Tweens: values that run from a start to an end over time, written every frame during the
// Tweens phase, and shakes. A tween belongs to its target (an object or a component): when the
// target is destroyed the tween stops quietly, without its completion callback.
//
//   Tween::fade(canvasGroup, 0, 0.5).setDelay(1).onComplete([] { ... });
//   Tween::moveLocalY(obj, settings);            // a TweenSettings record from the scene
//   Tween::value(obj, 0.0f, 650.0f, 0.5, [](float x) { ... });
//
// Timing is exact: a tween's clock starts at the due time of the code that created it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vrinko/core/math.h"
#include "vrinko/core/easing.h"
#include "vrinko/tween/tween_settings.h"

namespace vrinko {
class Anchored;
class Component;
class Object;
class World;

struct TweenRecord;

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenRecord> r) : rec_(std::move(r)) {}

  // Still running (not finished, stopped or orphaned).
  bool active() const;
  explicit operator bool() const { return active(); }
  // Stops where it is; no completion callback.
  void stop();
  // Writes the end value now and runs the completion callback.
  void complete();

  TweenHandle& setEase(Ease e);
  TweenHandle& setCycles(int cycles, CycleMode mode = CycleMode::Restart);
  TweenHandle& setDelay(double startDelay, double endDelay = 0);
  TweenHandle& setUnscaledTime(bool on);
  TweenHandle& setTiming(const TweenTiming& t);
  TweenHandle& onComplete(std::function<void()> fn);
  // Runs once when the tween begins to move, after its start delay.
  TweenHandle& onStart(std::function<void()> fn);

 private:
  std::weak_ptr<TweenRecord> rec_;
};

// The tween calls: Tween::fade(group, 0, 0.5), Tween::moveLocalY(obj, settings), ...
struct Tween {
  // --- custom values, written through a per-frame callback ---
  static TweenHandle value(Object& owner, float from, float to, double duration, std::function<void(float)> onUpdate);
  static TweenHandle value(Object& owner, Vec2 from, Vec2 to, double duration, std::function<void(Vec2)> onUpdate);
  static TweenHandle value(Object& owner, Vec3 from, Vec3 to, double duration, std::function<void(Vec3)> onUpdate);
  static TweenHandle value(Component& owner, float from, float to, double duration, std::function<void(float)> onUpdate);
  static TweenHandle value(Component& owner, Vec2 from, Vec2 to, double duration, std::function<void(Vec2)> onUpdate);
  static TweenHandle value(Component& owner, Vec3 from, Vec3 to, double duration, std::function<void(Vec3)> onUpdate);
  // With a settings record; `current` gives the start when the settings say fromCurrent.
  static TweenHandle value(Object& owner, const TweenSettings& s, std::function<void(float)> onUpdate, std::function<float()> current = {});
  static TweenHandle value(Object& owner, const Vec3TweenSettings& s, std::function<void(Vec3)> onUpdate, std::function<Vec3()> current = {});
  static TweenHandle value(Component& owner, const TweenSettings& s, std::function<void(float)> onUpdate, std::function<float()> current = {});
  static TweenHandle value(Component& owner, const Vec3TweenSettings& s, std::function<void(Vec3)> onUpdate, std::function<Vec3()> current = {});

  // --- opacity of a CanvasGroup, Image or SpriteRenderer (from its current alpha) ---
  static TweenHandle fade(Component& target, float to, double duration);
  static TweenHandle fade(Component& target, const TweenSettings& s);
  // The first component of the object that has an opacity.
  static TweenHandle fade(Object& target, float to, double duration);

  // --- transform (from the current value) ---
  static TweenHandle moveLocal(Object& o, Vec3 to, double duration);
  static TweenHandle move(Object& o, Vec3 worldTo, double duration);
  static TweenHandle moveLocalX(Object& o, float to, double duration);
  static TweenHandle moveLocalY(Object& o, float to, double duration);
  static TweenHandle moveX(Object& o, float worldTo, double duration);
  static TweenHandle moveY(Object& o, float worldTo, double duration);
  static TweenHandle moveLocalY(Object& o, const TweenSettings& s);
  static TweenHandle moveY(Object& o, const TweenSettings& s);
  static TweenHandle scale(Object& o, Vec3 to, double duration);
  static TweenHandle scale(Object& o, float uniformTo, double duration);
  static TweenHandle scale(Object& o, const Vec3TweenSettings& s);
  static TweenHandle rotateZ(Object& o, float degreesTo, double duration);

  // --- UI rectangles (RectTransform) ---
  static TweenHandle moveAnchored(Object& o, Vec2 to, double duration);
  static TweenHandle offsetMin(Object& o, Vec2 to, double duration);
  static TweenHandle offsetMax(Object& o, Vec2 to, double duration);

  // Any animatable property (see core/property_binding.h), from its current value.
  static TweenHandle property(Object& o, const std::string& component, const std::string& property, const float* to,
                       double duration);

  // --- shakes: a random offset that changes `frequency` times a second, within ±strength ---
  static TweenHandle shake(Object& owner, const ShakeSettings& s, std::function<void(Vec3 offset)> onUpdate);
  static TweenHandle shake(Component& owner, const ShakeSettings& s, std::function<void(Vec3 offset)> onUpdate);
  // Shakes the local position around where it was; it comes back there at the end.
  static TweenHandle shakePosition(Object& o, const ShakeSettings& s);
  static TweenHandle shakeRotationZ(Object& o, const ShakeSettings& s);  // strength.z in degrees

  // Stops every tween of this target (no completion callbacks); returns how many.
  static int stopAll(const Anchored& target);
  static int countOf(const Anchored& target);

  // The Tweens phase (idempotent; the first tween also installs it).
  static void install(World& world);
};

}  // namespace vrinko
