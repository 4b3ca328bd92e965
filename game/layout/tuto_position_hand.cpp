/*
 * Converts the target's world position to the canvas on each update and moves the pointer there,
 * using the canvas that start looked up once.
 */
#include "game/layout/tuto_position_hand.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/canvas_space.h"

namespace vrinko::game {

void TutoPositionHand::start() { canvas = object().getComponentInParent<Canvas>(); }

Vec3 TutoPositionHand::worldToUISpace(Canvas* parentCanvas, Vec3 worldPos) const {
  // Without a canvas above it, the pointer takes the world position itself.
  if (!parentCanvas) return worldPos;
  return worldToCanvasPoint(*parentCanvas, worldPos);
}

void TutoPositionHand::update() {
  Object* target = Target.get();
  if (!target) return;
  // The offset is added before the conversion, so it is in world units, not canvas units.
  transform().setPosition(worldToUISpace(canvas.get(), target->transform().position() + offset));
}

void TutoPositionHand::describe(TypeBuilder<TutoPositionHand>& b) {
  b.field("Target", &TutoPositionHand::Target);
  b.field("offset", &TutoPositionHand::offset);
}

}  // namespace vrinko::game

using vrinko::game::TutoPositionHand;
VRINKO_COMPONENT(TutoPositionHand)
