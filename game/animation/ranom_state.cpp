#include "game/animation/ranom_state.h"

#include <algorithm>

#include "vrinko/anim/animator.h"
#include "vrinko/anim/state_behaviour_registration.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void RanomState::describe(RecordBuilder<RanomState>& b) {
  b.field("state", &RanomState::state);
  b.field("isActive", &RanomState::isActive);
  b.field("delayMaxRange", &RanomState::delayMaxRange);
  b.field("delayMax", &RanomState::delayMax);
  b.field("previousState", &RanomState::previousState);
  b.field("currentDelay", &RanomState::currentDelay);
  b.field("stateName", &RanomState::stateName);
  b.field("triggerTimer", &RanomState::triggerTimer);
}

std::string RanomState::drawName() const {
  if (state.empty()) return {};
  if (state.size() == 1) return state.front();
  // A list of two or more names must hold another name than the last one, or no draw can
  // differ; say so instead of drawing for ever.
  if (std::all_of(state.begin(), state.end(), [this](const std::string& s) { return s == previousState; })) {
    Log::error("RanomState: every name in the list is \"" + previousState + "\"");
    return state.front();
  }
  std::string name;
  do {
    name = state[static_cast<std::size_t>(Random::range(0, static_cast<int>(state.size())))];
  } while (name == previousState);
  return name;
}

void RanomState::onStateEnter(Animator& /*animator*/, const StateInfo& /*info*/) {
  if (!isActive) return;
  stateName = drawName();
  previousState = stateName;
  // A new entry replaces a jump still pending from the previous one.
  triggerTimer = true;
  currentDelay = 0;
  delayMax = Random::range(delayMaxRange.x, delayMaxRange.y);
}

void RanomState::onStateUpdate(Animator& animator, const StateInfo& /*info*/) {
  if (!isActive || !triggerTimer) return;
  if (currentDelay < delayMax) {
    currentDelay += static_cast<float>(animator.world().time().deltaTime);
    return;
  }
  currentDelay = 0;
  triggerTimer = false;
  if (stateName.empty()) return;
  animator.play(stateName, -1, 0);
}

VRINKO_STATE_BEHAVIOUR(RanomState)

}  // namespace vrinko::game
