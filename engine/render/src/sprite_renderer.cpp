/*
 * Computes a sprite's quad in world space, describes the renderer's fields by name, and gives
 * colliders a way to look up sorting order. That lookup is installed during static initialisation
 * and reads the component on each call, so later changes to sortingOrder count.
 */
#include "vrinko/render/sprite_renderer.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/input/collider2d.h"

namespace vrinko {

bool SpriteRenderer::worldCorners(Vec3 out[4]) const {
  // Without a sprite, out stays unwritten, so callers must check the result first.
  if (!sprite) return false;
  const Vec2 ws = sprite->worldSize();
  // The pivot is a fraction of the size: pivot (0.5, 0.5) with size 2 by 1 starts at (-1, -0.5),
  // and the corners go on to (-1, 0.5), (1, 0.5) and (1, -0.5) before the transform.
  const float x0 = -sprite->pivot.x * ws.x, y0 = -sprite->pivot.y * ws.y;
  const Transform& t = transform();
  out[0] = t.transformPoint({x0, y0, 0});
  out[1] = t.transformPoint({x0, y0 + ws.y, 0});
  out[2] = t.transformPoint({x0 + ws.x, y0 + ws.y, 0});
  out[3] = t.transformPoint({x0 + ws.x, y0, 0});
  return true;
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& b) {
  b.field("sprite", &SpriteRenderer::sprite);
  b.field("color", &SpriteRenderer::color);
  b.field("sortingOrder", &SpriteRenderer::sortingOrder);
  b.field("flipX", &SpriteRenderer::flipX);
  b.field("flipY", &SpriteRenderer::flipY);
  b.field("textureOffset", &SpriteRenderer::textureOffset);
}
VRINKO_COMPONENT(SpriteRenderer)

namespace {
// Colliders rank overlapping hits by the sorting order of the sprite they belong to.
const bool drawOrderRegistered [[maybe_unused]] = [] {
  Collider2D::setDrawOrderSource([](const Object& o) -> std::optional<int> {
    if (auto* sr = o.getComponent<SpriteRenderer>()) return sr->sortingOrder;
    return std::nullopt;
  });
  return true;
}();
}  // namespace

}  // namespace vrinko
