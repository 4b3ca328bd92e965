/*
 * Gives the game's name and version as string literals, which callers must not free.
 */
#pragma once
namespace vrinko::game {
const char* productName();
const char* productVersion();
}  // namespace vrinko::game
