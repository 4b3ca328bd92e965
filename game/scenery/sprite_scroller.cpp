/*
 * Shifts a renderer's texture offset from an endless routine that start() launches.
 */
#include "game/scenery/sprite_scroller.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void SpriteScroller::start() {
  spriteRenderer = object().getComponent<SpriteRenderer>();
  startRoutine(scroll());
}

Routine SpriteScroller::scroll() {
  for (;;) {
    // deltaTime covers one frame, not the whole wait, so a delay slows the scroll: with 0.02 s
    // frames and a delay of 0.5, each step adds 0.02 of scrollSpeed.
    if (SpriteRenderer* r = spriteRenderer.get())
      r->textureOffset += scrollSpeed * static_cast<float>(world().time().deltaTime);
    if (delay > 0) co_await wait::seconds(delay);
    else co_await wait::nextFrame();
  }
}

void SpriteScroller::describe(TypeBuilder<SpriteScroller>& b) {
  b.field("scrollSpeed", &SpriteScroller::scrollSpeed);
  b.field("delay", &SpriteScroller::delay);
}

}  // namespace vrinko::game

using vrinko::game::SpriteScroller;
VRINKO_COMPONENT(SpriteScroller)
