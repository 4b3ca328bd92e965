#pragma once
// Runs the built vrinko executable in a temporary folder and keeps what it printed.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "voice_log.h"

namespace vrinko::e2e {

class SessionFolder {
 public:
  explicit SessionFolder(const std::string& tag)
      : dir_(std::filesystem::temp_directory_path() / ("vrinko_e2e_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~SessionFolder() { std::filesystem::remove_all(dir_); }
  SessionFolder(const SessionFolder&) = delete;
  SessionFolder& operator=(const SessionFolder&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  struct Result {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
  };
  // Runs `prefix vrinko args` with the folder as the current directory and its "state" folder as
  // the user's state folder (the run log goes there, not into the home folder). In a sanitizer
  // build, leaks inside system libraries are not counted against the game.
  Result run(const std::string& args, const std::string& prefix = "") const {
    const std::string env = "LSAN_OPTIONS=suppressions='" + std::string(VRINKO_SOURCE_DIR) +
                            "/tests/e2e/lsan_third_party.supp' XDG_STATE_HOME='" + path("state") + "' ";
    const std::string cmd = "cd '" + dir_.string() + "' && " + env + prefix + " '" + std::string(VRINKO_BINARY) + "' " +
                            args + " > '" + path("output.txt") + "' 2>&1";
    const int status = std::system(cmd.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = read("output.txt");
    return r;
  }

 private:
  std::filesystem::path dir_;
};

inline bool commandExists(const std::string& name) {
  return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// One row of a session's voice log, and the log's rows in the order they were written.
using Voice = testing::VoiceLogRow;
using testing::parseVoiceLog;

}  // namespace vrinko::e2e
