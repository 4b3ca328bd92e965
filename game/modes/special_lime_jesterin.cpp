/*
 * Shows one scene object for a set time whenever E_Flash is called by name. awake settles which
 * object that is, and each call runs a routine that switches it on, waits and switches it off.
 */
#include "game/modes/special_lime_jesterin.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void SpecialLimeJesterin::awake() {
  // An object already assigned wins over the search by name.
  if (whiteFlash) return;
  for (SpriteRenderer* r : world().findObjectsOfType<SpriteRenderer>(true)) {
    // The first sprite with the name is taken; later ones are not looked at.
    if (r->object().name() == flashName) {
      whiteFlash = &r->object();
      return;
    }
  }
  Log::error(str("SpecialLimeJesterin: the scene has no sprite named \"", flashName, "\""));
}

void SpecialLimeJesterin::E_Flash() {
  if (isActiveAndEnabled()) startRoutine(flash());
}

Routine SpecialLimeJesterin::flash() {
  if (Object* f = whiteFlash.get()) f->setActive(true);
  co_await wait::seconds(flashInterval);
  // The handle is read again, since the object may be gone after the wait.
  if (Object* f = whiteFlash.get()) f->setActive(false);
}

void SpecialLimeJesterin::describe(TypeBuilder<SpecialLimeJesterin>& b) {
  b.field("flashName", &SpecialLimeJesterin::flashName);
  b.field("flashInterval", &SpecialLimeJesterin::flashInterval);
  b.field("whiteFlash", &SpecialLimeJesterin::whiteFlash);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("E_Flash", &SpecialLimeJesterin::E_Flash);
}

}  // namespace vrinko::game

using vrinko::game::SpecialLimeJesterin;
VRINKO_COMPONENT(SpecialLimeJesterin)
