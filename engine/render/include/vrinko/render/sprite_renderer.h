#pragma once
// Draws a sprite at its object's transform through the main camera. Visibility is the
// component's enabled flag; drawing order is sortingOrder, then hierarchy order.
#include <memory>

#include "sprite.h"
#include "vrinko/core/component.h"

namespace vrinko {

template <class T>
class TypeBuilder;

class SpriteRenderer : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  // The material's texture offset, in fractions of the sprite (a scrolling texture wraps round).
  Vec2 textureOffset;

  // The sprite's corners in world space (lower left, upper left, upper right, lower right);
  // false when there is no sprite.
  bool worldCorners(Vec3 out[4]) const;

  static void describe(TypeBuilder<SpriteRenderer>& b);
};

}  // namespace vrinko
