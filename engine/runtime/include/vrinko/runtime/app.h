#pragma once
// The executable's body: builds the world, installs the engine's modules and the game, enters
// the first scene and runs the window loop or the headless fixed-step loop, with a session
// script if one is given. main() only parses the command line and hands the game over.
#include <functional>
#include <string>

#include "vrinko/runtime/options.h"

namespace vrinko {
class World;
}

namespace vrinko {

// What the game contributes; the engine never includes the game's headers.
struct GameHooks {
  std::function<void(World&)> install;  // registers the game's services and systems
  std::string firstScene;               // the scene the window and headless sessions start in
};

// Exit codes: 0 a session that ended normally, 1 a session that failed (a bad script line, a
// start scene that cannot load, a missing module), 2 a command line that was not understood.
enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

int runApp(const RunOptions& options, const GameHooks& game);

// Where the bundled demo script lives (assets/demo/stage.txt).
std::string demoScriptPath();

}  // namespace vrinko
