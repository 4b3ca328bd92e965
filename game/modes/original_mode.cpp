/*
 * Shows one of two pictures on the stage background, chosen by the flag passed to Horror.
 */
#include "game/modes/original_mode.h"

#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void OriginalMode::Horror(bool b) {
  // An unset Background makes the call do nothing, and repeating a call with the same flag leaves
  // the same picture.
  if (SpriteRenderer* bg = Background.get()) bg->sprite = b ? horror_bg : happy_bg;
}

void OriginalMode::describe(TypeBuilder<OriginalMode>& b) {
  b.field("Background", &OriginalMode::Background);
  b.field("happy_bg", &OriginalMode::happy_bg);
  b.field("horror_bg", &OriginalMode::horror_bg);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Horror", &OriginalMode::Horror);
}

}  // namespace vrinko::game

using vrinko::game::OriginalMode;
VRINKO_COMPONENT(OriginalMode)
