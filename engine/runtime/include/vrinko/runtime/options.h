#pragma once
// The command line of the vrinko executable: what a window or a headless session is asked to do.
// Parsing is separate from running so that it can be tested without starting anything.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vrinko {

struct RunOptions {
  bool headless = false;
  std::string scriptFile;               // --script FILE
  std::optional<std::uint64_t> frames;  // --frames N: the session ends after N frames
  std::string dataDir;                  // --data-dir DIR (empty: the default data folder)
  std::uint64_t seed = 1;               // --seed N
  int width = 1920, height = 1080;      // --size WxH
  bool sizeGiven = false;               // --size was on the command line
  double fps = 60;                      // --fps N
  std::string mixOut;                   // --mix-out FILE.wav
  std::string voiceLog;                 // --voice-log FILE.csv
  std::string logFile;                  // --log FILE (instead of the run log in the state folder)
  bool verbose = false;                 // --verbose: every log line on the terminal too
  std::vector<std::pair<std::string, std::string>> settings;  // --set key=value, in order
  std::string startScene;               // --scene NAME_OR_PATH
  std::string demoDir;                  // --demo OUTDIR
  bool help = false;                    // --help
};

struct ParsedOptions {
  RunOptions options;
  std::string error;  // empty when the command line was understood
  bool ok() const { return error.empty(); }
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
ParsedOptions parseOptions(int argc, const char* const* argv);

// The --help text.
std::string usageText();

}  // namespace vrinko
