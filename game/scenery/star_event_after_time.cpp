/*
 * Turns each accepted StartEvent call into one raise of corvexEvent, timer seconds later; start()
 * makes the first call itself when _onStart is set.
 */
#include "game/scenery/star_event_after_time.h"

#include "game/scenery/timer_start.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void StarEventAfterTime::start() {
  if (_onStart) StartEvent();
}

void StarEventAfterTime::StartEvent() {
  if (timerCanStart(*this)) startRoutine(afterTime());
}

// Pending waits are neither merged nor restarted: with timer 3, calls at 0 s and 1 s raise the
// event at 3 s and 4 s.
Routine StarEventAfterTime::afterTime() {
  co_await wait::seconds(timer);
  corvexEvent.invoke();
}

void StarEventAfterTime::describe(TypeBuilder<StarEventAfterTime>& b) {
  b.field("corvexEvent", &StarEventAfterTime::corvexEvent);
  b.field("timer", &StarEventAfterTime::timer);
  b.field("_onStart", &StarEventAfterTime::_onStart);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("StartEvent", &StarEventAfterTime::StartEvent);
}

}  // namespace vrinko::game

using vrinko::game::StarEventAfterTime;
VRINKO_COMPONENT(StarEventAfterTime)
