/*
 * Picks where log lines go from the run options, falling back to a file under the state folder
 * when no log file is named.
 */
#include "log_setup.h"

#include <cstdlib>
#include <system_error>

#include "vrinko/core/log.h"
#include "vrinko/runtime/options.h"

namespace vrinko {

namespace fs = std::filesystem;

fs::path stateFolder() {
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) return fs::path(x) / "vrinko";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".local/state/vrinko";
}

std::string setUpLog(const RunOptions& options) {
  Log::setStderrLevel(options.verbose ? LogLevel::Info : LogLevel::Warning);
  if (!options.logFile.empty()) {
    if (!Log::openFile(options.logFile)) return "cannot write the log file " + options.logFile;
    return "";
  }
  const fs::path folder = stateFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path current = folder / "vrinko.log";
  // Moved aside before the open below, so the last run's lines are kept under their own name; a
  // failed rename lands in ec and the run goes on.
  if (fs::exists(current, ec)) fs::rename(current, folder / "vrinko.previous.log", ec);
  if (!Log::openFile(current.string(), kDefaultLogCapBytes))
    Log::warning("cannot write the run log " + current.string() + "; the log goes to the terminal only");
  return "";
}

}  // namespace vrinko
