#pragma once
// LoopClock: what a screen that plays loops on a clock tells the rest of the game, whichever
// screen it is (the stage's clock, a soundboard's). The record button reads it to know whether
// there is anything to record, without knowing which kind of screen it is on.
//
// A screen's clock makes itself known to its scene (LoopClock::publish, in its awake); readers
// find it there (LoopClock::of). The count-changed callback is a single listener that is assigned,
// not added: the record button is its one listener.
#include <cstdint>

#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"

namespace vrinko {
class Component;
class Object;
}  // namespace vrinko

namespace vrinko::game {

class LoopClock {
 public:
  virtual ~LoopClock() = default;

  // Voices in play: placed or pressed and not taken away (waiting for a boundary or playing).
  virtual std::int32_t InPlayCount() const = 0;
  bool InPlay() const { return InPlayCount() > 0; }
  // The loop runs: its boundaries start what waits.
  virtual bool IsLoopRunning() const = 0;
  // Told the new count after every change.
  virtual Slot<std::int32_t>& CountChanged() = 0;

  // The clock of the scene the object is in, or nullptr when it has none (a menu).
  static LoopClock* of(const Object& o);
  // Makes `clock` (a component that is a LoopClock) the clock of its scene.
  static void publish(Component& clock);
  // Takes it back again, if it is still the one published.
  static void withdraw(Component& clock);
};

}  // namespace vrinko::game
