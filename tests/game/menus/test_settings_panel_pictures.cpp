// The settings panel's pictures are asked for by the stage before the player opens it: on the
// shipped stage, the frame that opens the panel rasterises nothing and waits for no raster.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/game_setup.h"
#include "runtime/src/engine_host.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/world.h"
#include "vrinko/render/renderer.h"
#include "vrinko/runtime/script.h"
#include "vrinko/runtime/script_runner.h"

namespace vrinko::game {
namespace {

namespace fs = std::filesystem;

TEST(SettingsPanelPictures, TheFrameThatOpensThePanelRasterisesNothing) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log::setStderr(false);
  Random::seed(1);
  const fs::path data = fs::temp_directory_path() / ("vrinko_settings_pictures_" + std::to_string(::getpid()));
  fs::remove_all(data);
  World world(std::make_unique<FixedStepTimeSource>(60.0));
  EngineSetup setup;
  setup.headless = true;
  setup.width = 960;
  setup.height = 540;
  setup.dataDir = data.string();
  std::string error;
  auto host = EngineHost::install(world, setup, error);
  ASSERT_TRUE(host) << error;
  installGame(world);
  ASSERT_EQ(host->loadScene("scenes/stage_original.json"), "");
  Renderer* renderer = world.services().get<Renderer>();
  ASSERT_TRUE(renderer);
  const Object* panel = world.findObject("SettingsPanel");
  ASSERT_TRUE(panel);

  // Every frame drawn, as in a window; the stage's first seconds go by.
  renderer->setDrawOnDemand(false);
  ScriptRunner opening(world, *host, parseScript("wait 2.5\n"), data);
  while (opening.advance() == ScriptRunner::Status::Running) world.step();
  ASSERT_FALSE(panel->activeSelf());

  ScriptRunner tap(world, *host, parseScript("tap Canvas/SettingsButton\nwait 0.2\n"), data);
  bool opened = false;
  while (tap.advance() == ScriptRunner::Status::Running && !opened) {
    const int made = renderer->rasterisations(), waited = renderer->urgentRasterisations();
    world.step();
    if (!panel->activeSelf()) continue;
    opened = true;
    EXPECT_EQ(renderer->urgentRasterisations(), waited) << "the opening frame waited for a raster";
    EXPECT_EQ(renderer->rasterisations(), made) << "the opening frame rasterised a picture";
  }
  EXPECT_TRUE(opened);
  host->shutdown();
  fs::remove_all(data);
}

}  // namespace
}  // namespace vrinko::game
