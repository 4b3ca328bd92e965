// The tween API: value tweens, property tweens through the animatable-property binders, and
// shakes, all built on TweenRecord.
#include <algorithm>

#include "tween_system.h"
#include "vrinko/core/property_binding.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/world.h"
#include "vrinko/tween/tween.h"

namespace vrinko {

namespace {

template <class T>
T mix(const T& a, const T& b, double k) {
  // k is not clamped, so a position beyond 1 extrapolates: mix(2, 6, 0.5) gives 4, and k = 2 gives
  // 10. Incremental cycles and easing curves that overshoot depend on this.
  return a + (b - a) * static_cast<float>(k);
}

// This pair of overloads lets the templates below accept an object or a component as owner.
World& worldOf(Object& o) { return o.world(); }
World& worldOf(Component& c) { return c.world(); }

// Registers a record at once, but onUpdate first runs from a later step or from complete(). An
// empty `current` leaves `begin` unset, so the tween starts at `from`.
template <class Owner, class T>
TweenHandle valueTween(Owner& owner, const T& from, const T& to, const TweenTiming& timing, std::function<void(T)> onUpdate,
                       std::function<T()> current) {
  World& w = worldOf(owner);
  auto r = TweenSystem::of(w).add(w, owner);
  r->timing = timing;
  // Shared because `begin` changes the start value that `write` reads afterwards, and both
  // closures outlive this call.
  auto range = std::make_shared<std::pair<T, T>>(from, to);
  // Runs once, when the start delay has passed or the tween is completed early, and replaces only
  // the start; the end value stays as given.
  if (current) r->begin = [range, current] { range->first = current(); };
  r->write = [range, onUpdate](double k, double, double) {
    if (onUpdate) onUpdate(mix(range->first, range->second, k));
  };
  return TweenHandle(r);
}

// Sets the duration alone; ease, cycles and delays keep the defaults of TweenTiming, and the
// caller can change them through the handle.
TweenTiming timingFor(double duration) {
  TweenTiming t;
  t.duration = static_cast<float>(duration);
  return t;
}

// A tween of an animatable property of `o`, from its value when the tween begins.
TweenHandle binderTween(Object& o, Anchored& owner, const PropertyBinder* b, const float* to, const float* from,
                        const TweenTiming& timing) {
  // Tested before add(), so a missing binder or an asset property, which cannot be blended as
  // floats, leaves no record behind. The empty handle returned makes later setter calls do
  // nothing.
  if (!b || b->kind == ValueKind::Asset) return {};
  World& w = o.world();
  auto r = TweenSystem::of(w).add(w, owner);
  r->timing = timing;
  // Holds up to four floats, so valueWidth must not exceed 4 for any kind that gets here.
  struct Range {
    float from[4] = {0, 0, 0, 0};
    float to[4] = {0, 0, 0, 0};
  };
  auto range = std::make_shared<Range>();
  const int n = valueWidth(b->kind);
  // Copied now because callers pass pointers to their own local arrays or parameters, which are
  // gone before the first write.
  std::copy(to, to + n, range->to);
  // `target` is the object being animated, while `owner` decides how long the record lives. They
  // differ when a component is faded, so the object is checked separately through a handle.
  Handle<Object> target(&o);
  if (from) {
    std::copy(from, from + n, range->from);
  } else {
    r->begin = [range, b, target] {
      // If the object or its component is gone by now, the start values stay at zero.
      if (Object* obj = target.get())
        if (void* t = b->find(*obj)) b->get(t, range->from);
    };
  }
  // Looks the component up again on each write instead of keeping its pointer, so a component
  // removed during the tween makes the write a no-op.
  r->write = [range, b, target, n](double k, double, double) {
    Object* obj = target.get();
    void* t = obj ? b->find(*obj) : nullptr;
    if (!t) return;
    float v[4];
    // Each channel is blended on its own: from 2 to 6 at k = 0.25 gives 3.
    for (int i = 0; i < n; ++i) v[i] = range->from[i] + (range->to[i] - range->from[i]) * static_cast<float>(k);
    b->set(t, v);
  };
  return TweenHandle(r);
}

const PropertyBinder* transformBinder(const char* property) {
  return PropertyBinders::instance().find("Transform", property);
}

// The object is both target and owner. `to` must hold as many floats as the property is wide.
TweenHandle transformTween(Object& o, const char* property, const float* to, double duration) {
  return binderTween(o, o, transformBinder(property), to, nullptr, timingFor(duration));
}

// For properties one float wide, since binderTween copies valueWidth floats out of these
// one-element arrays. A null start makes it read the property when the tween begins.
TweenHandle floatSettingsTween(Object& o, Anchored& owner, const PropertyBinder* b, const TweenSettings& s) {
  const float to[1] = {s.endValue};
  const float from[1] = {s.startValue};
  return binderTween(o, owner, b, to, s.fromCurrent ? nullptr : from, s.timing());
}

// A shake: random targets within ±strength, one every 1/frequency seconds, blended smoothly.
template <class Owner>
TweenHandle shakeTween(Owner& owner, const ShakeSettings& s, std::function<void(Vec3)> onUpdate) {
  World& w = worldOf(owner);
  auto r = TweenSystem::of(w).add(w, owner);
  r->timing = s.timing();
  r->timing.cycleMode = CycleMode::Restart;
  struct State {
    // The first point is zero, so the shake leaves from rest without a jump.
    std::vector<Vec3> points{Vec3{}};
  };
  auto st = std::make_shared<State>();
  const Vec3 strength = s.strength;
  // The lower bound keeps the frequency positive, so the segment index computed from it cannot go
  // negative; a frequency of 0 becomes one target per 1000 seconds.
  const double frequency = std::max(0.001f, s.frequency);
  const bool falloff = s.falloff;
  // The time over which falloff fades the shake: 0.5 seconds with 4 cycles gives 2. A cycle count
  // below 1 counts as one.
  const double total = static_cast<double>(s.duration) * std::max(1, s.cycles);
  // The curve position is ignored, so the ease has no effect on a shake; only progress and elapsed
  // time matter.
  r->write = [st, strength, frequency, falloff, total, onUpdate](double, double progress, double active) {
    // While running, progress stays below 1; writeEnd passes exactly 1, so this branch is the
    // final write and puts the receiver back at zero offset.
    if (progress >= 1.0) {  // the end: back at rest
      if (onUpdate) onUpdate(Vec3{});
      return;
    }
    // Time counted in segments: at frequency 10 and 0.25 seconds x is 2.5, so the offset lies
    // halfway between points 2 and 3.
    const double x = active * frequency;
    const auto seg = static_cast<std::size_t>(x);
    // Both ends of the segment must exist, hence seg + 2 points. A long frame can skip several
    // segments, so the loop fills all of them; earlier points are kept, so targets already chosen
    // do not change.
    while (st->points.size() < seg + 2) {
      st->points.push_back({Random::range(-1.0f, 1.0f) * strength.x, Random::range(-1.0f, 1.0f) * strength.y,
                            Random::range(-1.0f, 1.0f) * strength.z});
    }
    const double u = x - static_cast<double>(seg);
    // The slope is zero at both ends of a segment, so the motion eases into each target and out of
    // it. For u = 0.25 the result is 0.15625.
    const double smooth = u * u * (3 - 2 * u);
    Vec3 offset = mix(st->points[seg], st->points[seg + 1], smooth);
    // With a total of 2 seconds, 0.5 seconds in leaves an amplitude of 0.75. The test on total
    // avoids dividing by zero.
    const double amplitude = falloff && total > 0 ? 1.0 - std::min(1.0, active / total) : 1.0;
    if (onUpdate) onUpdate(offset * static_cast<float>(amplitude));
  };
  return TweenHandle(r);
}

}  // namespace

// --------------------------------------------------------------------- values

TweenHandle Tween::value(Object& o, float from, float to, double d, std::function<void(float)> f) {
  // The overloads taking from and to pass an empty `current`, so the start is always the given
  // one.
  return valueTween<Object, float>(o, from, to, timingFor(d), std::move(f), {});
}
TweenHandle Tween::value(Object& o, Vec2 from, Vec2 to, double d, std::function<void(Vec2)> f) {
  return valueTween<Object, Vec2>(o, from, to, timingFor(d), std::move(f), {});
}
TweenHandle Tween::value(Object& o, Vec3 from, Vec3 to, double d, std::function<void(Vec3)> f) {
  return valueTween<Object, Vec3>(o, from, to, timingFor(d), std::move(f), {});
}
// With a component as owner, the tween ends when that component is no longer alive, not only when
// its object goes.
TweenHandle Tween::value(Component& c, float from, float to, double d, std::function<void(float)> f) {
  return valueTween<Component, float>(c, from, to, timingFor(d), std::move(f), {});
}
TweenHandle Tween::value(Component& c, Vec2 from, Vec2 to, double d, std::function<void(Vec2)> f) {
  return valueTween<Component, Vec2>(c, from, to, timingFor(d), std::move(f), {});
}
TweenHandle Tween::value(Component& c, Vec3 from, Vec3 to, double d, std::function<void(Vec3)> f) {
  return valueTween<Component, Vec3>(c, from, to, timingFor(d), std::move(f), {});
}
// `current` is used only when fromCurrent is set. If fromCurrent is set but `current` is empty,
// the tween falls back to startValue.
TweenHandle Tween::value(Object& o, const TweenSettings& s, std::function<void(float)> f, std::function<float()> current) {
  return valueTween<Object, float>(o, s.startValue, s.endValue, s.timing(), std::move(f), s.fromCurrent ? std::move(current) : nullptr);
}
TweenHandle Tween::value(Object& o, const Vec3TweenSettings& s, std::function<void(Vec3)> f, std::function<Vec3()> current) {
  return valueTween<Object, Vec3>(o, s.startValue, s.endValue, s.timing(), std::move(f), s.fromCurrent ? std::move(current) : nullptr);
}
// Follows the same rule for `current` as the object overload, but the component owns the tween.
TweenHandle Tween::value(Component& c, const TweenSettings& s, std::function<void(float)> f, std::function<float()> current) {
  return valueTween<Component, float>(c, s.startValue, s.endValue, s.timing(), std::move(f), s.fromCurrent ? std::move(current) : nullptr);
}
TweenHandle Tween::value(Component& c, const Vec3TweenSettings& s, std::function<void(Vec3)> f, std::function<Vec3()> current) {
  return valueTween<Component, Vec3>(c, s.startValue, s.endValue, s.timing(), std::move(f), s.fromCurrent ? std::move(current) : nullptr);
}

// --------------------------------------------------------------------- opacity

namespace {
// Finds the binder by the component's type name. After logging a failure it returns null, which
// binderTween turns into an empty handle.
const PropertyBinder* alphaBinderOf(Component& c) {
  const auto* b = PropertyBinders::instance().find(c.typeName(), "alpha");
  if (!b) Log::error(str("tween: '", c.typeName(), "' has no opacity to fade"));
  return b;
}
}  // namespace

// The binder works on the object, while the component is the owner, so stopAll on the component
// finds this tween.
TweenHandle Tween::fade(Component& c, float to, double d) {
  const float v[1] = {to};
  return binderTween(c.object(), c, alphaBinderOf(c), v, nullptr, timingFor(d));
}

TweenHandle Tween::fade(Component& c, const TweenSettings& s) { return floatSettingsTween(c.object(), c, alphaBinderOf(c), s); }

TweenHandle Tween::fade(Object& o, float to, double d) {
  // findOn needs somewhere to put the component it finds, but the pointer is not kept: binderTween
  // looks it up again for each write.
  void* target = nullptr;
  const auto* b = PropertyBinders::instance().findOn(o, "alpha", &target);
  if (!b) {
    Log::error(str("tween: '", o.name(), "' has nothing with an opacity to fade"));
    return {};
  }
  const float v[1] = {to};
  return binderTween(o, o, b, v, nullptr, timingFor(d));
}

// --------------------------------------------------------------------- transform

TweenHandle Tween::moveLocal(Object& o, Vec3 to, double d) {
  // The order x, y, z has to match the channel order of the binder.
  const float v[3] = {to.x, to.y, to.z};
  return transformTween(o, "localPosition", v, d);
}
TweenHandle Tween::move(Object& o, Vec3 to, double d) {
  const float v[3] = {to.x, to.y, to.z};
  return transformTween(o, "position", v, d);
}
// Taking the address of the parameter works because binderTween copies the value before it
// returns.
TweenHandle Tween::moveLocalX(Object& o, float to, double d) { return transformTween(o, "localPosition.x", &to, d); }
TweenHandle Tween::moveLocalY(Object& o, float to, double d) { return transformTween(o, "localPosition.y", &to, d); }
TweenHandle Tween::moveX(Object& o, float to, double d) { return transformTween(o, "position.x", &to, d); }
TweenHandle Tween::moveY(Object& o, float to, double d) { return transformTween(o, "position.y", &to, d); }
// Unlike the plain overload, this one can start from a given startValue when fromCurrent is off.
TweenHandle Tween::moveLocalY(Object& o, const TweenSettings& s) { return floatSettingsTween(o, o, transformBinder("localPosition.y"), s); }
TweenHandle Tween::moveY(Object& o, const TweenSettings& s) { return floatSettingsTween(o, o, transformBinder("position.y"), s); }
TweenHandle Tween::scale(Object& o, Vec3 to, double d) {
  const float v[3] = {to.x, to.y, to.z};
  return transformTween(o, "localScale", v, d);
}
TweenHandle Tween::scale(Object& o, float to, double d) { return scale(o, Vec3{to, to, to}, d); }
// Passes the start scale only when fromCurrent is off; otherwise the scale is read once the start
// delay ends.
TweenHandle Tween::scale(Object& o, const Vec3TweenSettings& s) {
  const float to[3] = {s.endValue.x, s.endValue.y, s.endValue.z};
  const float from[3] = {s.startValue.x, s.startValue.y, s.startValue.z};
  return binderTween(o, o, transformBinder("localScale"), to, s.fromCurrent ? nullptr : from, s.timing());
}
// Blends the angle as a plain number and does not seek the shorter way round: a start of 350 and
// an end of 10 passes through 180.
TweenHandle Tween::rotateZ(Object& o, float to, double d) { return transformTween(o, "rotationZ", &to, d); }

// --------------------------------------------------------------------- rectangles

namespace {
TweenHandle rectTween(Object& o, const char* property, Vec2 to, double d) {
  const auto* b = PropertyBinders::instance().find("RectTransform", property);
  // Checked here so that a missing component is logged; binderTween would otherwise create a tween
  // whose writes silently do nothing.
  if (!b || !b->find(o)) {
    Log::error(str("tween: '", o.name(), "' has no RectTransform ", property));
    return {};
  }
  const float v[2] = {to.x, to.y};
  return binderTween(o, o, b, v, nullptr, timingFor(d));
}
}  // namespace

TweenHandle Tween::moveAnchored(Object& o, Vec2 to, double d) { return rectTween(o, "anchoredPosition", to, d); }
TweenHandle Tween::offsetMin(Object& o, Vec2 to, double d) { return rectTween(o, "offsetMin", to, d); }
TweenHandle Tween::offsetMax(Object& o, Vec2 to, double d) { return rectTween(o, "offsetMax", to, d); }

// `to` must point to as many floats as the property is wide, because the count comes from the
// binder. An asset property passes the check below, yet still gives an empty handle.
TweenHandle Tween::property(Object& o, const std::string& component, const std::string& prop, const float* to, double d) {
  const auto* b = PropertyBinders::instance().find(component, prop);
  if (!b || !b->find(o)) {
    Log::error(str("tween: '", o.name(), "' has no ", component, ".", prop));
    return {};
  }
  return binderTween(o, o, b, to, nullptr, timingFor(d));
}

// --------------------------------------------------------------------- shakes

TweenHandle Tween::shake(Object& o, const ShakeSettings& s, std::function<void(Vec3)> f) { return shakeTween(o, s, std::move(f)); }
// The component overload differs from the object one only in who owns the tween.
TweenHandle Tween::shake(Component& c, const ShakeSettings& s, std::function<void(Vec3)> f) { return shakeTween(c, s, std::move(f)); }

TweenHandle Tween::shakePosition(Object& o, const ShakeSettings& s) {
  // The rest position is taken at the call, not after the start delay. Offsets are added to it
  // rather than to the current position, so they do not pile up and the final zero offset restores
  // it. Other changes to the local position during the shake are overwritten.
  auto rest = std::make_shared<Vec3>(o.transform().localPosition());
  Handle<Object> h(&o);
  return shake(o, s, [h, rest](Vec3 off) {
    if (Object* x = h.get()) x->transform().setLocalPosition(*rest + off);
  });
}

// Uses only the z part of the offset: with strength.z = 5 and a rest angle of 30, the angle stays
// between 25 and 35.
TweenHandle Tween::shakeRotationZ(Object& o, const ShakeSettings& s) {
  const float rest = o.transform().localRotationZ();
  Handle<Object> h(&o);
  return shake(o, s, [h, rest](Vec3 off) {
    if (Object* x = h.get()) x->transform().setLocalRotationZ(rest + off.z);
  });
}

// --------------------------------------------------------------------- bookkeeping

int Tween::stopAll(const Anchored& target) {
  // Searches the current world, whichever world the target belongs to. It asks for the service
  // directly instead of using TweenSystem::of, so stopping never installs a system; with no world
  // or no system the count is 0.
  World* w = World::current();
  auto* s = w ? w->services().get<TweenSystem>() : nullptr;
  return s ? s->stopAll(target) : 0;
}

// Counts waiting tweens too, as a record exists from creation and not from the end of its delay.
int Tween::countOf(const Anchored& target) {
  World* w = World::current();
  auto* s = w ? w->services().get<TweenSystem>() : nullptr;
  return s ? s->countOf(target) : 0;
}

}  // namespace vrinko
