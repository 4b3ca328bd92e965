#pragma once
// Reading a whole file that came from outside (a scene, the settings, a session script): only a
// regular file is read, never a FIFO or device that would block the game, and never more than a
// size cap, so that a wrong path gives one clear error line instead of a hang or an exhausted
// memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace vrinko {

// True with the file's bytes in out; false with why, worded to follow the file's name ("is not a
// regular file", "is larger than 16777216 bytes", "cannot be opened (Permission denied)").
bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& why);

}  // namespace vrinko
