#include "game/game_setup.h"

#include "game/catalogue/mode_select.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void installGame(vrinko::World& world) {
  // The game's components register themselves with the type registry; the catalogue's data
  // asset needs its reader.
  registerModeSelectAssetLoader(world);
}

std::string firstScene() { return "scenes/main_menu.json"; }

}  // namespace vrinko::game
