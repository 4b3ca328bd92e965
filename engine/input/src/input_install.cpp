/*
 * Registers one Input service per world and a frame system that looks it up anew each frame, so a
 * replaced service is still driven.
 */
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/input/input.h"

namespace vrinko {

Input& Input::install(World& world) {
  if (auto* in = world.services().get<Input>()) return *in;
  auto input = std::make_shared<Input>();
  world.engine().services().set<Input>(input);
  world.engine().addSystem(Phase::Input, [&world] {
    if (auto* in = world.services().get<Input>()) in->beginFrame();
  });
  return *input;
}

}  // namespace vrinko
