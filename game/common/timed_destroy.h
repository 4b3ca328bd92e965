#pragma once
// TimedDestroy: removes its own object a given time from now.
//
// Objects that must outlive whoever created them (a black screen whose performer is already gone)
// carry their own timer: a scheduled call belongs to its component and dies with it, so the timer
// has to sit on the object that is to be removed.
#include "vrinko/core/component.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class TimedDestroy : public Component {
 public:
  // Destroys the object `seconds` from the running callback's due time (0: at the end of this
  // frame). A later call adds a second timer; the first one to fall due wins.
  void destroyIn(double seconds);

  // Adds a TimedDestroy to `o` and starts it.
  static void schedule(Object& o, double seconds);

  static void describe(TypeBuilder<TimedDestroy>& b);
};

}  // namespace vrinko::game
