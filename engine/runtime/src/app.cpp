#include "vrinko/runtime/app.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine_host.h"
#include "log_setup.h"
#include "memory_tuning.h"
#include "vrinko/core/asset_dirs.h"
#include "vrinko/core/file_io.h"
#include "vrinko/core/log.h"
#include "vrinko/core/random.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/runtime/script_runner.h"
#include "vrinko/settings/settings.h"

namespace vrinko {

namespace fs = std::filesystem;

namespace {

struct Session {
  RunOptions opt;
  fs::path outputDir;  // where screenshot and dump put relative names
};

// --demo is a headless session of the bundled script that leaves everything in OUTDIR.
bool prepareDemo(Session& s, std::string& error) {
  if (s.opt.demoDir.empty()) return true;
  std::error_code ec;
  fs::create_directories(s.opt.demoDir, ec);
  if (ec) {
    error = "cannot create " + s.opt.demoDir + ": " + ec.message();
    return false;
  }
  s.outputDir = s.opt.demoDir;
  s.opt.headless = true;
  s.opt.scriptFile = demoScriptPath();
  if (s.opt.mixOut.empty()) s.opt.mixOut = (s.outputDir / "mix.wav").string();
  if (s.opt.voiceLog.empty()) s.opt.voiceLog = (s.outputDir / "voices.csv").string();
  return true;
}

// A session script is a few hundred lines; 16 MB is far past any real one.
constexpr std::size_t kMaxScriptBytes = 16u << 20;

bool readScript(const std::string& file, Script& out, std::string& error) {
  std::string text, why;
  if (!readRegularFile(file, kMaxScriptBytes, text, why)) {
    error = "cannot read the script: " + file + " " + why;
    return false;
  }
  out = parseScript(text);
  if (!out.ok()) {
    error = file + ": " + out.error;
    return false;
  }
  return true;
}

// Keeps the window's frames at the target rate; a frame that ran long is not made up for.
class FramePacer {
 public:
  explicit FramePacer(double fps)
      : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))),
        next_(Clock::now() + period_) {}
  void waitForNextFrame() {
    const auto now = Clock::now();
    if (next_ > now) std::this_thread::sleep_until(next_);
    next_ = std::max(next_, now - period_) + period_;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration period_;
  Clock::time_point next_;
};

// Session errors go to stderr whatever the log settings are, and into the log file once.
int fail(const std::string& what) {
  Log::setStderr(false);
  Log::error(what);
  Log::setStderr(true);
  std::cerr << "vrinko: " << what << "\n";
  return kExitFailed;
}

}  // namespace

std::string demoScriptPath() { return (assetDirs().assets / "demo/stage.txt").string(); }

int runApp(const RunOptions& options, const GameHooks& game) {
  const auto started = std::chrono::steady_clock::now();
  if (options.help) {
    std::cout << usageText();
    return kExitOk;
  }
  tuneAllocatorForPictures();
  std::error_code cwdError;
  Session s{options, fs::current_path(cwdError)};
  std::string error;
  if (!prepareDemo(s, error)) return fail(error);
  const RunOptions& opt = s.opt;

  Random::seed(opt.seed);
  if (const std::string e = setUpLog(opt); !e.empty()) return fail(e);
  Log::info("assets: " + assetDirs().assets.string() + " and " + assetDirs().generated.string());

  Script script;
  const bool scripted = !opt.scriptFile.empty();
  if (scripted && !readScript(opt.scriptFile, script, error)) return fail(error);

  // Headless: frame k is at k / fps, whatever the machine's speed. Window: the wall clock, which
  // the audio module replaces with its own clock when it has a device.
  std::unique_ptr<TimeSource> clock;
  if (opt.headless) clock = std::make_unique<FixedStepTimeSource>(opt.fps);
  else clock = std::make_unique<RealTimeSource>();
  World world(std::move(clock));
  world.mutableTime().targetFrameRate = static_cast<int>(opt.fps + 0.5);

  EngineSetup setup;
  setup.headless = opt.headless;
  setup.width = opt.width;
  setup.height = opt.height;
  setup.fps = opt.fps;
  setup.dataDir = opt.dataDir;
  setup.settings = opt.settings;
  setup.mixOut = opt.mixOut;
  setup.voiceLog = opt.voiceLog;
  if (!opt.headless) setup.windowStateFile = (stateFolder() / "window.json").string();
  setup.sizeGiven = opt.sizeGiven;
  auto host = EngineHost::install(world, setup, error);
  if (!host) return fail(error);
  if (opt.logFile.empty())
    if (const Settings* settings = world.services().get<Settings>())
      Log::setFileCap(static_cast<std::uintmax_t>(
          std::max<std::int64_t>(0, settings->getInt(kLogCapSetting, static_cast<std::int64_t>(kDefaultLogCapBytes)))));
  if (game.install) game.install(world);

  // The session starts where the window does: the game's first scene, unless --scene says
  // otherwise. A start scene asked for by name must load; the game's own is logged if it cannot.
  const auto sceneStarted = std::chrono::steady_clock::now();
  if (!opt.startScene.empty()) {
    if (const std::string e = host->loadScene(opt.startScene); !e.empty())
      return fail("cannot start in " + opt.startScene + ": " + e);
  } else if (!game.firstScene.empty()) {
    if (const std::string e = host->loadScene(game.firstScene); !e.empty())
      Log::warning("cannot start in " + game.firstScene + ": " + e);
  }
  {
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - sceneStarted;
    Log::info(str("first scene loaded in ", static_cast<long>(ms.count() + 0.5), " ms"));
  }

  ScriptRunner runner(world, *host, std::move(script), s.outputDir);
  std::optional<FramePacer> pacer;
  if (!opt.headless) pacer.emplace(opt.fps);
  bool minimised = false;
  int code = kExitOk;

  for (std::uint64_t frame = 0;; ++frame) {
    if (!opt.headless) {
      const WindowReport ev = host->pollWindow();
      if (ev.quit) break;
      if (ev.minimised && *ev.minimised != minimised) {
        minimised = *ev.minimised;
        world.engine().notifyPause(minimised);
      }
    }
    if (scripted) {
      const auto status = runner.advance();
      if (status == ScriptRunner::Status::Failed) {
        code = fail(opt.scriptFile + ": " + runner.error());
        break;
      }
      if (status == ScriptRunner::Status::Finished) break;
    }
    if (opt.frames && frame >= *opt.frames) break;
    world.step();
    if (frame == 0) {
      const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - started;
      Log::info(str("first frame drawn ", static_cast<long>(ms.count() + 0.5), " ms after start"));
    }
    if (world.engine().quitRequested()) break;
    if (pacer) pacer->waitForNextFrame();
  }

  world.engine().notifyQuit();
  if (const std::string e = host->shutdown(); !e.empty() && code == kExitOk) code = fail(e);
  if (!opt.demoDir.empty() && code == kExitOk)
    std::cout << "vrinko: the demo session is in " << fs::absolute(opt.demoDir, cwdError).string()
              << " (mix.wav, voices.csv"
              << " and the screenshots)\n";
  Log::closeFile();
  return code;
}

}  // namespace vrinko
