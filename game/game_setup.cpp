#include "game/game_setup.h"

#include "vrinko/core/world.h"

namespace vrinko::game {

void installGame(vrinko::World& /*world*/) {
  // The game's components register themselves with the type registry; nothing else to add yet.
}

std::string firstScene() { return "scenes/stage_original.json"; }

}  // namespace vrinko::game
