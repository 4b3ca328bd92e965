#pragma once
// TutoPositionHand: a tutorial pointer (a hand) that stays over a scene object: every frame it
// takes the object's world position (plus offset) to the interface canvas it sits on.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Canvas;
}  // namespace vrinko

namespace vrinko::game {

class TutoPositionHand : public Component {
 public:
  Handle<Object> Target;  // none: the pointer stays where it is
  Vec3 offset;
  Handle<Canvas> canvas;  // the nearest canvas above the pointer, taken when it first runs

  // A world position seen by the main camera as a position on the canvas, in world space.
  Vec3 worldToUISpace(Canvas* parentCanvas, Vec3 worldPos) const;

  void start() override;
  void update() override;
  static void describe(TypeBuilder<TutoPositionHand>& b);
};

}  // namespace vrinko::game
