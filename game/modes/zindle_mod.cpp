/*
 * Swaps the stage between its two backgrounds: Horror(true) shows HorrorBackground and hides
 * CuteBackground, Horror(false) does the reverse, and a handle that points at nothing is skipped
 * while the other is still switched.
 */
#include "game/modes/zindle_mod.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void ZindleMod::Horror(bool b) {
  if (Object* h = HorrorBackground.get()) h->setActive(b);
  if (Object* c = CuteBackground.get()) c->setActive(!b);
}

void ZindleMod::describe(TypeBuilder<ZindleMod>& b) {
  b.field("HorrorBackground", &ZindleMod::HorrorBackground);
  b.field("CuteBackground", &ZindleMod::CuteBackground);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Horror", &ZindleMod::Horror);
}

}  // namespace vrinko::game

using vrinko::game::ZindleMod;
VRINKO_COMPONENT(ZindleMod)
