// The settings panel's pictures are asked for by the stage before the player opens it: on the
// shipped stage, the frame that opens the panel rasterises nothing and waits for no raster.
#include <gtest/gtest.h>

#include <string>

#include "game/shipped_stage.h"
#include "vrinko/core/object.h"

namespace vrinko::game {
namespace {

TEST(SettingsPanelPictures, TheFrameThatOpensThePanelRasterisesNothing) {
  testing::ShippedStage stage("vrinko_settings_pictures");
  ASSERT_EQ(stage.open(), "");
  World& world = stage.world;
  Renderer* renderer = stage.renderer;
  const Object* panel = world.findObject("SettingsPanel");
  ASSERT_TRUE(panel);

  // Every frame drawn, as in a window; the stage's first seconds go by.
  renderer->setDrawOnDemand(false);
  ASSERT_EQ(stage.run("wait 2.5\n"), "");
  ASSERT_FALSE(panel->activeSelf());

  ScriptRunner tap(world, *stage.host, parseScript("tap Canvas/SettingsButton\nwait 0.2\n"), stage.data);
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
}

}  // namespace
}  // namespace vrinko::game
