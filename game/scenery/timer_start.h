#pragma once
// The scene timers' rule for StartEvent: a timer belongs to its component, so one asked of an
// inactive component would never run; it is refused with a warning instead of silently lost.
#include "vrinko/core/component.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"

namespace vrinko::game {

inline bool timerCanStart(const Component& c) {
  if (c.isActiveAndEnabled()) return true;
  Log::warning(str(c.typeName(), " on '", c.object().path(), "': StartEvent while inactive; no timer started"));
  return false;
}

}  // namespace vrinko::game
