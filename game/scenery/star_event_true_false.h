#pragma once
// StarEventTrueFalse: `timer` seconds after each StartEvent(), raises corvexEventTrue when isTrue
// holds at that moment, else corvexEventFalse.
#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class StarEventTrueFalse : public Component {
 public:
  bool isTrue = false;
  Event<> corvexEventTrue, corvexEventFalse;
  float timer = 0;

  void StartEvent();
  void SetIsTrue(bool v) { isTrue = v; }

  static void describe(TypeBuilder<StarEventTrueFalse>& b);

 private:
  Routine afterTime();
};

}  // namespace vrinko::game
