/*
 * Records the haptic patterns the game asks for, in order, in a service kept by the world.
 */
#include "vrinko/services/haptics.h"

#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {

const char* hapticPatternName(HapticPattern p) {
  switch (p) {
    case HapticPattern::Selection: return "selection";
    case HapticPattern::MediumImpact: return "mediumImpact";
    case HapticPattern::Warning: return "warning";
    case HapticPattern::Failure: return "failure";
  }
  return "?";
}

void Haptics::play(HapticPattern p) {
  // While disabled, requests leave no trace in the record.
  if (enabled) played_.push_back(p);
}

Haptics& Haptics::install(World& world) {
  // Returning the existing service keeps its record and enabled flag.
  if (auto* h = world.services().get<Haptics>()) return *h;
  auto h = std::make_shared<Haptics>();
  world.engine().services().set<Haptics>(h);
  return *h;
}

Haptics* Haptics::get() {
  // Callers must handle nullptr.
  World* w = World::current();
  return w ? w->services().get<Haptics>() : nullptr;
}

}  // namespace vrinko
