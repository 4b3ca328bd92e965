/*
 * Swaps the sprite of the renderer on the same object from an endless routine, which start()
 * launches only when the list has entries.
 */
#include "game/scenery/random_background.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void RandomBackground::start() {
  img = object().getComponent<SpriteRenderer>();
  if (!sprites.empty()) startRoutine(cycle());
}

Routine RandomBackground::cycle() {
  for (std::size_t next = 0;; next = (next + 1) % sprites.size()) {
    co_await wait::seconds(flickerDuration);
    // The list may change during the wait: an empty one must end here, before the loop's % divides
    // by zero, and a shortened one restarts at 0.
    if (sprites.empty()) co_return;
    if (next >= sprites.size()) next = 0;
    if (SpriteRenderer* r = img.get()) r->sprite = sprites[next];
  }
}

void RandomBackground::describe(TypeBuilder<RandomBackground>& b) {
  b.field("sprites", &RandomBackground::sprites);
  b.field("flickerDuration", &RandomBackground::flickerDuration);
}

}  // namespace vrinko::game

using vrinko::game::RandomBackground;
VRINKO_COMPONENT(RandomBackground)
