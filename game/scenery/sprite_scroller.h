#pragma once
// SpriteScroller: a texture that scrolls across its sprite: each step moves the texture offset by
// one frame's worth of scrollSpeed, then waits delay seconds (one frame when 0). It stops when
// disabled and does not start again.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class SpriteRenderer;
}  // namespace vrinko

namespace vrinko::game {

class SpriteScroller : public Component {
 public:
  Vec2 scrollSpeed;  // texture units per second
  float delay = 0;
  Handle<SpriteRenderer> spriteRenderer;  // the renderer on this object, taken when it first runs

  void start() override;
  static void describe(TypeBuilder<SpriteScroller>& b);

 private:
  Routine scroll();
};

}  // namespace vrinko::game
