/*
 * Recolours one sprite and swaps the picture of another, according to the flag passed to Horror.
 */
#include "game/modes/pupsa_mod.h"

#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void PupsaMod::Horror(bool b) {
  // Square and Background are tested separately, so a missing one does not stop the other from
  // changing. Alpha is 255 in both colours, which keeps the square opaque.
  if (SpriteRenderer* sq = Square.get())
    sq->color = b ? Color32{1, 21, 148, 255}.toColor() : Color32{194, 254, 239, 255}.toColor();
  if (SpriteRenderer* bg = Background.get()) bg->sprite = b ? horror_bg : happy_bg;
}

void PupsaMod::describe(TypeBuilder<PupsaMod>& b) {
  b.field("Background", &PupsaMod::Background);
  b.field("happy_bg", &PupsaMod::happy_bg);
  b.field("horror_bg", &PupsaMod::horror_bg);
  b.field("Square", &PupsaMod::Square);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Horror", &PupsaMod::Horror);
}

}  // namespace vrinko::game

using vrinko::game::PupsaMod;
VRINKO_COMPONENT(PupsaMod)
