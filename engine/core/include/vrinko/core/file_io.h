#pragma once
// Whole files at paths that came from outside (a scene, the settings, a session script, a
// screenshot or dump named in a script). Reading takes only a regular file, never a FIFO or
// device that would block the game, and never more than a size cap; writing never waits for a
// FIFO's reader and checks every write and the close, so a full disk is an error, not a success.
#include <cstddef>
#include <filesystem>
#include <string>

namespace vrinko {

// True with the file's bytes in out; false with why, worded to follow the file's name ("is not a
// regular file", "is larger than 16777216 bytes", "cannot be opened (Permission denied)").
bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& why);

// Creates or replaces the file with bytes; false with why (the system's reason) otherwise.
bool writeWholeFile(const std::filesystem::path& file, const std::string& bytes, std::string& why);

}  // namespace vrinko
