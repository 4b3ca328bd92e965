#pragma once
// Animatable properties, keyed by (component type name, property name).
//
// Animation tracks and tweens write values through binders, so they need not know the classes
// they animate: the transform and the object's active flag are bound here; the render and ui
// modules bind their own colours, alphas and sprites (render/src/sprite_bindings.cpp,
// ui/src/ui_bindings.cpp), and a game component can bind its own. Values travel as up to four floats (x, y, z / r, g, b, a) or, for
// asset-valued properties such as sprites, as a type-erased asset pointer.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vrinko {
class Object;
}

namespace vrinko {

enum class ValueKind { Float, Vec2, Vec3, Color, Bool, Int, Asset };

// Number of floats a value of this kind uses (0 for assets).
int valueWidth(ValueKind k);

struct PropertyBinder {
  std::string component;  // "Transform", "Object", "SpriteRenderer", "CanvasGroup", ...
  std::string property;   // "localPosition", "alpha", "color", "sprite", ...
  ValueKind kind = ValueKind::Float;
  std::string assetKind;  // for ValueKind::Asset: the asset kind of the values ("sprite")
  // The thing written on this object (a component, the transform, the object), or nullptr.
  std::function<void*(Object&)> find;
  std::function<void(void* target, const float* v)> set;
  std::function<void(void* target, float* v)> get;
  std::function<void(void* target, const std::shared_ptr<void>& asset)> setAsset;
};

class PropertyBinders {
 public:
  static PropertyBinders& instance();
  // Adds a binder; a later one for the same (component, property) replaces the earlier one.
  void add(PropertyBinder b);
  const PropertyBinder* find(std::string_view component, std::string_view property) const;
  // The first binder for this property whose component exists on the object, with its target.
  const PropertyBinder* findOn(Object& o, std::string_view property, void** target) const;
  std::vector<std::string> names() const;

 private:
  PropertyBinders();
  std::vector<std::unique_ptr<PropertyBinder>> binders_;
};

// Typed helpers for component classes live in property_binding_helpers.h.

}  // namespace vrinko
