/*
 * Gives its object a new random tilt at a fixed interval, from start until the routine is stopped.
 */
#include "game/modes/qvr_kelv3_mountain.h"

#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void QvrKelv3Mountain::start() { COR_Flicker(); }

void QvrKelv3Mountain::COR_Flicker() {
  if (!isActiveAndEnabled()) return;
  // Without this a second call would leave two loops turning the same object.
  flicker_.stop();
  flicker_ = startRoutine(flicker());
}

Routine QvrKelv3Mountain::flicker() {
  for (;;) {
    // The angle is set, not added, so the tilts never build up.
    transform().setRotationZ(Random::range(-5.0f, 5.0f));
    co_await wait::seconds(flickerInterval);
  }
}

void QvrKelv3Mountain::describe(TypeBuilder<QvrKelv3Mountain>& b) {
  b.field("flickerInterval", &QvrKelv3Mountain::flickerInterval);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("COR_Flicker", &QvrKelv3Mountain::COR_Flicker);
}

}  // namespace vrinko::game

using vrinko::game::QvrKelv3Mountain;
VRINKO_COMPONENT(QvrKelv3Mountain)
