/*
 * Forwards a component's requests for routines, delayed calls and enable changes to the engine
 * side of its world, naming itself as their owner. The world is reached through the owning object,
 * so starting routines and scheduling calls need an attached component.
 */
#include "vrinko/core/component.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before attachment there is no world to tell, so only the flag changes.
  if (object_) object_->world().engine().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) { return world().engine().startRoutine(*this, std::move(routine)); }

void Component::stopRoutine(RoutineHandle h) { h.stop(); }

void Component::stopAllRoutines() { world().engine().stopRoutinesOf(*this); }

void Component::invoke(std::function<void()> fn, double delaySeconds) {
  world().engine().scheduleCall(*this, std::move(fn), delaySeconds);
}

void Component::invoke(const std::string& operation, double delaySeconds) {
  const TypeInfo* info = typeInfo();
  // Checked when scheduling, so a wrong name is logged at once and not after the delay.
  if (!info || !info->operation(operation)) {
    Log::error("Trying to invoke " + operation + " on " + typeName() + ", which has no such operation");
    return;
  }
  invoke([this, operation] { callOperation(*this, operation); }, delaySeconds);
}

void Component::cancelInvokes() { world().engine().cancelCallsOf(*this); }

// typeid(*this) names the most derived class; the result is null for a class that is not
// registered, which callers must check.
const TypeInfo* Component::typeInfo() const { return TypeRegistry::instance().find(std::type_index(typeid(*this))); }

std::string Component::typeName() const {
  const TypeInfo* info = typeInfo();
  return info ? info->name : std::string(typeid(*this).name());
}

}  // namespace vrinko
