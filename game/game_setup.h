#pragma once
// What the game adds to a world before its first scene: the services and systems of its own.
// The executable calls installGame once, after the engine's modules are installed, and then
// enters firstScene(); tests that build a game world call installGame the same way.
#include <string>

namespace vrinko {
class World;
}

namespace vrinko::game {

void installGame(vrinko::World& world);

// The scene the window and headless sessions start in.
std::string firstScene();

}  // namespace vrinko::game
