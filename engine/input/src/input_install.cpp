#include "vrinko/core/world.h"
#include "vrinko/input/input.h"

namespace vrinko {

Input& Input::install(World& world) {
  if (auto* in = world.services().get<Input>()) return *in;
  auto input = std::make_shared<Input>();
  world.services().set<Input>(input);
  world.addSystem(Phase::Input, "input", [&world] {
    if (auto* in = world.services().get<Input>()) in->beginFrame();
  });
  return *input;
}

}  // namespace vrinko
