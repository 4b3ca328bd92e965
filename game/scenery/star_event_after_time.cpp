#include "game/scenery/star_event_after_time.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

namespace {
// A timer belongs to its component: one asked of a disabled component would never run.
bool canRun(const Component& c) {
  if (c.isActiveAndEnabled()) return true;
  Log::warning(str(c.typeName(), " on '", c.object().path(), "': StartEvent while inactive; no timer started"));
  return false;
}
}  // namespace

void StarEventAfterTime::start() {
  if (_onStart) StartEvent();
}

void StarEventAfterTime::StartEvent() {
  if (canRun(*this)) startRoutine(afterTime());
}

Routine StarEventAfterTime::afterTime() {
  co_await wait::seconds(timer);
  corvexEvent.invoke();
}

void StarEventAfterTime::describe(TypeBuilder<StarEventAfterTime>& b) {
  b.field("corvexEvent", &StarEventAfterTime::corvexEvent);
  b.field("timer", &StarEventAfterTime::timer);
  b.field("_onStart", &StarEventAfterTime::_onStart);
  b.op("StartEvent", &StarEventAfterTime::StartEvent);
}

void StarEventTrueFalse::StartEvent() {
  if (canRun(*this)) startRoutine(afterTime());
}

Routine StarEventTrueFalse::afterTime() {
  co_await wait::seconds(timer);
  if (isTrue) corvexEventTrue.invoke();
  else corvexEventFalse.invoke();
}

void StarEventTrueFalse::describe(TypeBuilder<StarEventTrueFalse>& b) {
  b.field("isTrue", &StarEventTrueFalse::isTrue);
  b.field("corvexEventTrue", &StarEventTrueFalse::corvexEventTrue);
  b.field("corvexEventFalse", &StarEventTrueFalse::corvexEventFalse);
  b.field("timer", &StarEventTrueFalse::timer);
  b.op("StartEvent", &StarEventTrueFalse::StartEvent);
  b.op("SetIsTrue", &StarEventTrueFalse::SetIsTrue);
}

}  // namespace vrinko::game

using vrinko::game::StarEventAfterTime;
using vrinko::game::StarEventTrueFalse;
VRINKO_COMPONENT(StarEventAfterTime)
VRINKO_COMPONENT(StarEventTrueFalse)
