/*
 * Lets callers read and write object and transform properties as plain float arrays, looked up by
 * name, without knowing the types behind them. A binder's find turns an object into an untyped
 * target, and that target goes to the get and set of the same binder. The shared registry starts
 * with the built-in properties, and add() extends it or replaces entries.
 */
#include "vrinko/core/property_binding.h"

#include "vrinko/core/object.h"

namespace vrinko {

// The number of floats a value of this kind takes in the arrays given to get and set; Asset takes
// none.
int valueWidth(ValueKind k) {
  switch (k) {
    case ValueKind::Float:
    case ValueKind::Bool:
    case ValueKind::Int: return 1;
    case ValueKind::Vec2: return 2;
    case ValueKind::Vec3: return 3;
    case ValueKind::Color: return 4;
    case ValueKind::Asset: return 0;
  }
  return 0;
}

namespace {

void* transformOf(Object& o) { return &o.transform(); }
void* objectOf(Object& o) { return &o; }
// Valid only for pointers that came from transformOf; a target from objectOf points to an Object
// and must not be cast this way.
Transform& tf(void* t) { return *static_cast<Transform*>(t); }

PropertyBinder transformVec3(const char* property, Vec3 (Transform::*get)() const, void (Transform::*set)(Vec3)) {
  PropertyBinder b;
  b.component = "Transform";
  b.property = property;
  b.kind = ValueKind::Vec3;
  b.find = &transformOf;
  // v must hold three floats, matching valueWidth for Vec3.
  b.set = [set](void* t, const float* v) { (tf(t).*set)(Vec3{v[0], v[1], v[2]}); };
  b.get = [get](void* t, float* v) {
    const Vec3 p = (tf(t).*get)();
    v[0] = p.x;
    v[1] = p.y;
    v[2] = p.z;
  };
  return b;
}

// One axis of a transform vector, the other two kept.
PropertyBinder transformAxis(const char* property, int axis, Vec3 (Transform::*get)() const, void (Transform::*set)(Vec3)) {
  PropertyBinder b;
  b.component = "Transform";
  b.property = property;
  b.kind = ValueKind::Float;
  b.find = &transformOf;
  b.set = [axis, get, set](void* t, const float* v) {
    // Reads the whole vector first, so the other axes are written back as they were: with y
    // chosen, (1, 2, 3) and v[0] = 9 give (1, 9, 3).
    Vec3 p = (tf(t).*get)();
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v[0];
    (tf(t).*set)(p);
  };
  b.get = [axis, get](void* t, float* v) {
    const Vec3 p = (tf(t).*get)();
    v[0] = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
  };
  return b;
}

}  // namespace

PropertyBinders::PropertyBinders() {
  // Transform properties: the ones clips and tweens animate most.
  add(transformVec3("localPosition", &Transform::localPosition, &Transform::setLocalPosition));
  add(transformVec3("position", &Transform::position, &Transform::setPosition));
  add(transformVec3("localScale", &Transform::localScale, &Transform::setLocalScale));
  add(transformVec3("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles));
  const char* axes[] = {"x", "y", "z"};
  for (int a = 0; a < 3; ++a) {
    // The joined name is a temporary that lives until the end of this statement, long enough for
    // the call that uses it.
    add(transformAxis((std::string("localPosition.") + axes[a]).c_str(), a, &Transform::localPosition, &Transform::setLocalPosition));
    add(transformAxis((std::string("position.") + axes[a]).c_str(), a, &Transform::position, &Transform::setPosition));
    add(transformAxis((std::string("localScale.") + axes[a]).c_str(), a, &Transform::localScale, &Transform::setLocalScale));
  }
  PropertyBinder rz;
  rz.component = "Transform";
  rz.property = "rotationZ";
  rz.kind = ValueKind::Float;
  rz.find = &transformOf;
  // Despite the property's name this is the local angle, not the world one that
  // Transform::rotationZ returns.
  rz.set = [](void* t, const float* v) { tf(t).setLocalRotationZ(v[0]); };
  rz.get = [](void* t, float* v) { v[0] = tf(t).localRotationZ(); };
  add(rz);
  // add() takes its binder by value, so rz is still whole and can be registered again under a
  // second name.
  rz.property = "localEulerAngles.z";
  add(rz);

  PropertyBinder active;
  active.component = "Object";
  active.property = "active";
  active.kind = ValueKind::Bool;
  active.find = &objectOf;
  active.set = [](void* t, const float* v) {
    auto& o = *static_cast<Object*>(t);
    // Animated values can lie between 0 and 1: 0.49 counts as off and 0.5 as on.
    const bool on = v[0] >= 0.5f;
    if (o.activeSelf() != on) o.setActive(on);
  };
  active.get = [](void* t, float* v) { v[0] = static_cast<Object*>(t)->activeSelf() ? 1.0f : 0.0f; };
  add(active);
}

PropertyBinders& PropertyBinders::instance() {
  static PropertyBinders binders;
  return binders;
}

void PropertyBinders::add(PropertyBinder b) {
  // A binder with the same two names is overwritten in place, so pointers handed out by find()
  // stay valid and use the new functions.
  for (auto& existing : binders_) {
    if (existing->component == b.component && existing->property == b.property) {
      *existing = std::move(b);
      return;
    }
  }
  // Each binder has its own allocation, so growth of the vector does not move it and earlier
  // pointers hold.
  binders_.push_back(std::make_unique<PropertyBinder>(std::move(b)));
}

const PropertyBinder* PropertyBinders::find(std::string_view component, std::string_view property) const {
  for (const auto& b : binders_)
    if (b->component == component && b->property == property) return b.get();
  return nullptr;
}

// Looks by property name alone and takes the first binder, in the order added, whose find accepts
// the object. The target is written only on success and may be left out by passing null.
const PropertyBinder* PropertyBinders::findOn(Object& o, std::string_view property, void** target) const {
  for (const auto& b : binders_) {
    if (b->property != property) continue;
    // Null means this binder has no target on the object, so the search goes on to other
    // components with the same property name.
    if (void* t = b->find(o)) {
      if (target) *target = t;
      return b.get();
    }
  }
  return nullptr;
}

std::vector<std::string> PropertyBinders::names() const {
  std::vector<std::string> out;
  // Gives names such as "Transform.position.x", in the order the binders were added.
  for (const auto& b : binders_) out.push_back(b->component + "." + b->property);
  return out;
}

}  // namespace vrinko
