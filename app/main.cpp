// vrinko: the game in a window, or a headless session. See --help, and runtime/app.h.
#include <iostream>
#include <string>

#include "game/game_info.h"
#include "game/game_setup.h"
#include "vrinko/core/log.h"
#include "vrinko/runtime/app.h"
#include "vrinko/runtime/options.h"

int main(int argc, char** argv) {
  const auto parsed = vrinko::parseOptions(argc, argv);
  if (!parsed.ok()) {
    std::cerr << "vrinko: " << parsed.error << "\n";
    return vrinko::kExitUsage;
  }
  vrinko::GameHooks game;
  game.install = [](vrinko::World& world) {
    vrinko::Log::info(std::string(vrinko::game::productName()) + " " + vrinko::game::productVersion());
    vrinko::game::installGame(world);
  };
  game.firstScene = vrinko::game::firstScene();
  return vrinko::runApp(parsed.options, game);
}
