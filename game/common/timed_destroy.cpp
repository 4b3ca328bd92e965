/*
 * Gives an object a timer that removes it through the world, either directly or by a delayed call
 * that belongs to the component.
 */
#include "game/common/timed_destroy.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void TimedDestroy::destroyIn(double seconds) {
  if (seconds <= 0) {
    world().destroy(&object());
    return;
  }
  invoke([this] { world().destroy(&object()); }, seconds);
}

void TimedDestroy::schedule(Object& o, double seconds) {
  auto* t = o.getComponent<TimedDestroy>();
  // An existing component is reused, so repeated calls put their timers on one component.
  if (!t) t = o.addComponent<TimedDestroy>();
  t->destroyIn(seconds);
}

void TimedDestroy::describe(TypeBuilder<TimedDestroy>& /*b*/) {}

}  // namespace vrinko::game

using vrinko::game::TimedDestroy;
VRINKO_COMPONENT(TimedDestroy)
