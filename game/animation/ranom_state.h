#pragma once
// RanomState: a behaviour on an idle state of a state machine (slot or performer pictures). Each
// time the state is entered it waits a random time and then jumps to one of several named
// states, never the same one twice in a row, so idle pictures vary.
//
// Set up in the controller file:
//   "behaviours": [{"type": "RanomState", "fields": {"state": ["Idle1", "Idle2"], "delayMaxRange": [2, 5]}}]
#include <string>
#include <vector>

#include "vrinko/anim/state_behaviour.h"
#include "vrinko/core/math.h"

namespace vrinko {
template <class T>
struct RecordBuilder;
}

namespace vrinko::game {

class RanomState : public StateBehaviour {
 public:
  // The controller file usually sets its own list.
  std::vector<std::string> state{"Idle",   "Idle1",    "_Idle", "Idle2",    "_Idle 2",
                                 "Idle3",  "_Idle 1",  "Idle4", "_Idle 0",  "Idle5"};
  bool isActive = true;
  Vec2 delayMaxRange;  // (min, max) seconds of waiting
  float delayMax = 0;  // the wait drawn on entry
  std::string previousState;
  float currentDelay = 0;
  std::string stateName;  // the state chosen on entry
  bool triggerTimer = false;  // a jump is pending

  void SetActive(bool v) { isActive = v; }

  void onStateEnter(Animator& animator, const StateInfo& info) override;
  void onStateUpdate(Animator& animator, const StateInfo& info) override;

  static void describe(RecordBuilder<RanomState>& b);

 private:
  std::string drawName() const;
};

}  // namespace vrinko::game
