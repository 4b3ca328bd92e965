/*
 * Delays a choice between two event lists: StartEvent starts a routine if the component is active,
 * and the routine picks the list when its wait ends.
 */
#include "game/scenery/star_event_true_false.h"

#include "game/scenery/timer_start.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void StarEventTrueFalse::StartEvent() {
  if (timerCanStart(*this)) startRoutine(afterTime());
}

Routine StarEventTrueFalse::afterTime() {
  co_await wait::seconds(timer);
  // Read after the wait, so a SetIsTrue made meanwhile still counts: with timer 2, StartEvent at 0
  // s and SetIsTrue(true) at 1 s raise corvexEventTrue.
  if (isTrue) corvexEventTrue.invoke();
  else corvexEventFalse.invoke();
}

void StarEventTrueFalse::describe(TypeBuilder<StarEventTrueFalse>& b) {
  b.field("isTrue", &StarEventTrueFalse::isTrue);
  b.field("corvexEventTrue", &StarEventTrueFalse::corvexEventTrue);
  b.field("corvexEventFalse", &StarEventTrueFalse::corvexEventFalse);
  b.field("timer", &StarEventTrueFalse::timer);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("StartEvent", &StarEventTrueFalse::StartEvent);
  b.op("SetIsTrue", &StarEventTrueFalse::SetIsTrue);
}

}  // namespace vrinko::game

using vrinko::game::StarEventTrueFalse;
VRINKO_COMPONENT(StarEventTrueFalse)
