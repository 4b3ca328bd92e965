#pragma once
// Where a run's log goes. The terminal shows warnings and errors only, unless --verbose asks for
// every line; every line goes to a file: the one --log names, or the run log in the user's state
// folder ($XDG_STATE_HOME/vrinko/vrinko.log, default ~/.local/state/vrinko), where the previous
// run's log is kept as vrinko.previous.log and the file is capped in size.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vrinko {

struct RunOptions;

// The folder of the run logs: $XDG_STATE_HOME/vrinko, or ~/.local/state/vrinko.
std::filesystem::path stateFolder();

inline constexpr std::uintmax_t kDefaultLogCapBytes = 4u << 20;
inline constexpr const char* kLogCapSetting = "log.maxBytes";

// Opens the log as the options ask; an error text, or "" when the log is open. A state folder
// that cannot be created is not an error for the game: the run goes on with the terminal only.
std::string setUpLog(const RunOptions& options);

}  // namespace vrinko
