#pragma once
// The window's place between runs: $XDG_STATE_HOME/vrinko/window.json holds the size, the
// position and whether it was full screen when the game last closed. A missing or unreadable
// file means a new window, centred at its default size.
#include <filesystem>
#include <optional>

#include "vrinko/platform/window.h"

namespace vrinko {

std::optional<WindowPlacement> loadWindowPlacement(const std::filesystem::path& file);
bool saveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);

}  // namespace vrinko
