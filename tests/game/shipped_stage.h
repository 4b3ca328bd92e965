#pragma once
// The shipped Original stage in a headless engine set up as the game starts it (960x540, the
// game's components, a data folder of the test's own that goes with it), for tests of what its
// frames draw and when.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/game_setup.h"
#include "runtime/src/engine_host.h"
#include "scratch_dir.h"
#include "vrinko/core/log.h"
#include "vrinko/core/random.h"
#include "vrinko/core/world.h"
#include "vrinko/render/renderer.h"
#include "vrinko/runtime/script.h"
#include "vrinko/runtime/script_runner.h"

namespace vrinko::testing {

struct ShippedStage {
  World world{std::make_unique<FixedStepTimeSource>(60.0)};
  std::filesystem::path data;
  std::unique_ptr<EngineHost> host;
  Renderer* renderer = nullptr;

  explicit ShippedStage(const std::string& folderPrefix) : data(scratchDir(folderPrefix)) {}
  ~ShippedStage() {
    if (host) host->shutdown();
    std::filesystem::remove_all(data);
  }
  ShippedStage(const ShippedStage&) = delete;
  ShippedStage& operator=(const ShippedStage&) = delete;

  // Starts the engine and loads the stage (the Original one unless another scene is named):
  // empty when it is up, the reason otherwise.
  std::string open(const std::string& scene = "scenes/stage_original.json") {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::setStderr(false);
    Random::seed(1);
    std::filesystem::remove_all(data);
    EngineSetup setup;
    setup.headless = true;
    setup.width = 960;
    setup.height = 540;
    setup.dataDir = data.string();
    std::string error;
    host = EngineHost::install(world, setup, error);
    if (!host) return error.empty() ? "no engine" : error;
    game::installGame(world);
    if (std::string e = host->loadScene(scene); !e.empty()) return e;
    renderer = world.services().get<Renderer>();
    return renderer ? "" : "no renderer";
  }

  // Runs a session script to its end a frame at a time, calling onFrame after each frame: empty
  // when it ran through, the runner's error otherwise.
  std::string run(const std::string& script, const std::function<void()>& onFrame = {}) {
    ScriptRunner runner(world, *host, parseScript(script), data);
    while (runner.advance() == ScriptRunner::Status::Running) {
      world.step();
      if (onFrame) onFrame();
    }
    return runner.status() == ScriptRunner::Status::Failed ? runner.error() : "";
  }
};

}  // namespace vrinko::testing
