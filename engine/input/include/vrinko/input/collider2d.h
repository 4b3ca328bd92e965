#pragma once
// 2D colliders (in world units, on the object's transform) and the point ray cast.
#include <functional>
#include <optional>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/math.h"

namespace vrinko {

template <class T>
class TypeBuilder;
class World;

class Collider2D : public Component {
 public:
  Vec2 offset;
  // True when the world point lies inside.
  virtual bool overlapPoint(Vec2 world) const = 0;
  // World-space bounding box (x, y = lower left).
  virtual Rect worldBounds() const = 0;
  // Which of several overlapping colliders is on top: the sorting order of a sprite renderer on
  // the object or its ancestors (nearest first), 0 without one.
  int drawOrder() const;

  // Where draw orders come from. Sprites live in a higher module, so the renderer registers
  // this (the sorting order of an object's sprite renderer, nullopt without one).
  using DrawOrderSource = std::function<std::optional<int>(const Object&)>;
  static void setDrawOrderSource(DrawOrderSource source);
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  bool overlapPoint(Vec2 world) const override;
  Rect worldBounds() const override;
  static void describe(TypeBuilder<BoxCollider2D>& b);
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  bool overlapPoint(Vec2 world) const override;
  Rect worldBounds() const override;
  static void describe(TypeBuilder<CircleCollider2D>& b);
};

struct Physics2D {
  // A ray with zero direction at the point: the top-most collider containing it (highest draw
  // order, then latest in hierarchy order), or nullptr.
  static Collider2D* raycast(Vec2 worldPoint);
  static Collider2D* raycast(const World& w, Vec2 worldPoint);
  // All colliders containing the point, top-most first.
  static std::vector<Collider2D*> overlapPointAll(Vec2 worldPoint);
  static std::vector<Collider2D*> overlapPointAll(const World& w, Vec2 worldPoint);
};

}  // namespace vrinko
