// vrinko: the game in a window, or a headless session.
#include <cstdlib>
#include <iostream>
#include <string>

#include "game/game_info.h"
#include "vrinko/core/log.h"
#include "vrinko/core/random.h"
#include "vrinko/core/world.h"

namespace {

struct Options {
  bool headless = false;
  long frames = -1;
  std::uint64_t seed = 1;
  std::string logFile;
  double fps = 60;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--headless") o.headless = true;
    else if (a == "--frames") { const char* v = next(); if (!v) return false; o.frames = std::atol(v); }
    else if (a == "--seed") { const char* v = next(); if (!v) return false; o.seed = std::strtoull(v, nullptr, 10); }
    else if (a == "--log") { const char* v = next(); if (!v) return false; o.logFile = v; }
    else if (a == "--fps") { const char* v = next(); if (!v) return false; o.fps = std::atof(v); }
    else { std::cerr << "vrinko: unknown option " << a << "\n"; return false; }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) return 2;
  vrinko::Random::seed(opt.seed);
  if (!opt.logFile.empty() && !vrinko::Log::openFile(opt.logFile)) {
    std::cerr << "vrinko: cannot write the log file " << opt.logFile << "\n";
    return 2;
  }
  vrinko::World world(std::make_unique<vrinko::FixedStepTimeSource>(opt.fps));
  vrinko::Log::info(std::string(vrinko::game::productName()) + " " + vrinko::game::productVersion());
  const long frames = opt.frames >= 0 ? opt.frames : 60;
  for (long i = 0; i < frames && !world.quitRequested(); ++i) world.step();
  world.notifyQuit();
  return 0;
}
