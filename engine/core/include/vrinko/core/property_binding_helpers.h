/*
 * Each helper turns typed accessors into a PropertyBinder and adds it to the shared
 * PropertyBinders. The accessors are wrapped in lambdas that cast the untyped target back to C and
 * pack the value into the first one, two or four floats of the caller's array, or pass on an asset
 * pointer. A target must come from the find of the same binder whose set, get or setAsset then
 * receives it, because the casts are unchecked.
 */
#pragma once
// Helpers to bind a component class's properties (included by the files that know the class).
#include <functional>
#include <memory>

#include "vrinko/core/property_binding.h"
#include "vrinko/core/math.h"
#include "vrinko/core/object.h"

namespace vrinko {

// Gives the C pointer as void*, or nullptr when the object has no such component. The lambdas
// below must cast back to this same C: casting to a base or derived class instead could give a
// wrong address.
template <class C>
void* findComponentAs(Object& o) {
  return o.getComponent<C>();
}

template <class C>
void bindFloat(const char* component, const char* property, std::function<float(C&)> get,
               std::function<void(C&, float)> set) {
  PropertyBinder b;
  b.component = component;
  b.property = property;
  b.kind = ValueKind::Float;
  b.find = &findComponentAs<C>;
  // The accessor is captured by copy, since the binder stays registered after this function has
  // returned.
  b.set = [set](void* t, const float* v) { set(*static_cast<C*>(t), v[0]); };
  b.get = [get](void* t, float* v) { v[0] = get(*static_cast<C*>(t)); };
  PropertyBinders::instance().add(std::move(b));
}

template <class C>
void bindVec2(const char* component, const char* property, std::function<Vec2(C&)> get,
              std::function<void(C&, Vec2)> set) {
  PropertyBinder b;
  b.component = component;
  b.property = property;
  b.kind = ValueKind::Vec2;
  b.find = &findComponentAs<C>;
  // The caller must supply at least two floats; no length is passed along.
  b.set = [set](void* t, const float* v) { set(*static_cast<C*>(t), Vec2{v[0], v[1]}); };
  b.get = [get](void* t, float* v) {
    const Vec2 p = get(*static_cast<C*>(t));
    v[0] = p.x;
    v[1] = p.y;
  };
  PropertyBinders::instance().add(std::move(b));
}

template <class C>
void bindColor(const char* component, const char* property, std::function<Color(C&)> get,
               std::function<void(C&, Color)> set) {
  PropertyBinder b;
  b.component = component;
  b.property = property;
  b.kind = ValueKind::Color;
  b.find = &findComponentAs<C>;
  b.set = [set](void* t, const float* v) { set(*static_cast<C*>(t), Color{v[0], v[1], v[2], v[3]}); };
  b.get = [get](void* t, float* v) {
    const Color c = get(*static_cast<C*>(t));
    v[0] = c.r;
    v[1] = c.g;
    v[2] = c.b;
    v[3] = c.a;
  };
  PropertyBinders::instance().add(std::move(b));
}

// A colour's alpha alone, keeping the other channels.
template <class C>
void bindAlphaOf(const char* component, std::function<Color(C&)> get, std::function<void(C&, Color)> set) {
  // Setting reads the current colour first and writes the whole colour back: (1, 0.5, 0, 1) set to
  // 0.25 becomes (1, 0.5, 0, 0.25). The kind is Float, so just v[0] is used.
  bindFloat<C>(component, "alpha", [get](C& c) { return get(c).a; },
               [get, set](C& c, float a) { set(c, get(c).withAlpha(a)); });
}

template <class C, class A>
void bindAsset(const char* component, const char* property, const char* assetKind,
               std::function<void(C&, std::shared_ptr<A>)> set) {
  PropertyBinder b;
  b.component = component;
  b.property = property;
  b.kind = ValueKind::Asset;
  b.assetKind = assetKind;
  b.find = &findComponentAs<C>;
  // The cast is unchecked, so the pointer must really hold an A; assetKind is what tells callers
  // which assets fit. The set and get functions stay empty for this kind, so check kind before
  // calling them.
  b.setAsset = [set](void* t, const std::shared_ptr<void>& a) { set(*static_cast<C*>(t), std::static_pointer_cast<A>(a)); };
  PropertyBinders::instance().add(std::move(b));
}

template <class C>
void bindBool(const char* component, const char* property, std::function<bool(C&)> get,
              std::function<void(C&, bool)> set) {
  PropertyBinder b;
  b.component = component;
  b.property = property;
  b.kind = ValueKind::Bool;
  b.find = &findComponentAs<C>;
  // Animated values pass through fractions, so 0.5 is the switching point: 0.49 is false and 0.5
  // is true. The getter's 0 and 1 read back as the same flag.
  b.set = [set](void* t, const float* v) { set(*static_cast<C*>(t), v[0] >= 0.5f); };
  b.get = [get](void* t, float* v) { v[0] = get(*static_cast<C*>(t)) ? 1.0f : 0.0f; };
  PropertyBinders::instance().add(std::move(b));
}

// A component's enabled flag as "enabled".
template <class C>
void bindEnabled(const char* component) {
  bindBool<C>(component, "enabled", [](C& c) { return c.enabled(); }, [](C& c, bool on) { c.setEnabled(on); });
}

// A component's `color` member as "color", and its alpha as "alpha".
template <class C>
void bindTint(const char* component) {
  // Both binders write the same member, so when both are driven the later write decides the alpha.
  bindColor<C>(component, "color", [](C& c) { return c.color; }, [](C& c, Color v) { c.color = v; });
  bindAlphaOf<C>(component, [](C& c) { return c.color; }, [](C& c, Color v) { c.color = v; });
}

}  // namespace vrinko
