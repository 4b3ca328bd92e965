/*
 * Sets up the input services and two per-frame steps: Input begins its frame in the Input phase,
 * and EventSystem does its processing in PointerEvents.
 */
#include "vrinko/input/input_install.h"

#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/input/event_system.h"
#include "vrinko/input/input.h"
#include "vrinko/services/haptics.h"

namespace vrinko::input {

void install(World& world) {
  // A repeated install must stop here, or both systems would be added again and run twice a frame.
  if (world.services().get<Input>()) return;
  world.engine().services().set<Input>(std::make_shared<Input>());
  world.engine().services().set<EventSystem>(std::make_shared<EventSystem>(world));
  if (!world.services().get<Haptics>()) world.engine().services().set<Haptics>(std::make_shared<Haptics>());
  world.engine().addSystem(Phase::Input, [&world] {
    if (auto* in = world.services().get<Input>()) in->beginFrame();
  });
  world.engine().addSystem(Phase::PointerEvents, [&world] {
    if (auto* es = world.services().get<EventSystem>()) es->process();
  });
}

}  // namespace vrinko::input
