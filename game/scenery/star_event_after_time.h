#pragma once
// StarEventAfterTime: raises its scene-bound event list `timer` seconds after each StartEvent()
// (and after its first frame when _onStart is set). Each call runs its own timer.
#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class StarEventAfterTime : public Component {
 public:
  Event<> corvexEvent;
  float timer = 0;
  bool _onStart = false;

  void StartEvent();

  void start() override;
  static void describe(TypeBuilder<StarEventAfterTime>& b);

 private:
  Routine afterTime();
};

}  // namespace vrinko::game
