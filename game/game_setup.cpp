#include "game/game_setup.h"

#include "game/ads/ads_controller.h"
#include "game/catalogue/mode_select.h"
#include "game/config/show.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void installGame(vrinko::World& world) {
  // The game's components register themselves with the type registry; the catalogue's data
  // asset needs its reader.
  registerModeSelectAssetLoader(world);
  // The run's single objects that live from the start: the remote configuration reader, and the
  // ad services when the settings name an ad network.
  Show::Init(world);
  AdsController::Init(world);
}

std::string firstScene() { return "scenes/main_menu.json"; }

}  // namespace vrinko::game
