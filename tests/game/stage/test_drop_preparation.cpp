// What a drop shows is made while the icon is in hand. On the shipped stage, with every frame
// drawn: the frame of a drop (by a drag of the usual 0.3 s, or by the keyboard's take and place)
// and the frames right after it ask for no raster at all, though the performer and the icon's
// greyed picture are new on screen; and an icon let go without a drop, or put back with Escape,
// leaves nothing kept, so what it asked for is dropped by the cache like any unused picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/shipped_stage.h"
#include "game/stage/character.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/keyboard_play.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/core/world.h"
#include "vrinko/input/input.h"
#include "vrinko/render/renderer.h"

namespace vrinko::game {
namespace {

class DropPreparationTest : public ::testing::Test {
 protected:
  testing::ShippedStage stage{"vrinko_drop_prep"};
  World& world = stage.world;
  Renderer* renderer = nullptr;

  void SetUp() override {
    ASSERT_EQ(stage.open(), "");
    renderer = stage.renderer;
    renderer->setDrawOnDemand(false);  // every frame drawn, as in a window
    run("wait 1\n");                   // the stage has grown in
  }

  // Runs a script to its end, calling onFrame after each frame.
  void run(const std::string& script, const std::function<void()>& onFrame = {}) {
    ASSERT_EQ(stage.run(script, onFrame), "");
  }
  int performersOnStage() {
    int n = 0;
    for (const auto& h : StageContext::of(world).vocels)
      if (const Vocel* v = h.get(); v && v->ImOccupied) ++n;
    return n;
  }
  void press(Key k) {
    world.services().get<Input>()->injectKey(k);
    world.step();
  }
};

struct Counts {
  int rasters = 0, urgent = 0;
};

TEST_F(DropPreparationTest, ADropFrameAndTheFramesAfterItRasteriseNothing) {
  const struct {
    const char* how;
    bool keyboard;
  } cases[] = {{"a drag", false}, {"the keyboard", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const int onStage = performersOnStage();
    const Counts atStart{renderer->rasterisations(), renderer->urgentRasterisations()};
    Counts beforeDrop, afterDrop;
    int dropFrame = -1, frame = 0;
    // The counts after the last frame before the drop, and after the drop frame and three more.
    auto watch = [&] {
      ++frame;
      const Counts now{renderer->rasterisations(), renderer->urgentRasterisations()};
      if (dropFrame < 0 && performersOnStage() > onStage) dropFrame = frame;
      if (dropFrame < 0) beforeDrop = now;
      else if (frame <= dropFrame + 3) afterDrop = now;
    };
    if (!c.keyboard) {
      run("drag **/Icon_Orange PositionParent/Holder1/Vocel\nwait 0.1\n", watch);
    } else {
      // Take the tray's first icon (one not placed yet), hold it for as long as a drag lasts, place it.
      auto* keys = world.findObjectOfType<KeyboardPlay>();
      ASSERT_TRUE(keys);
      keys->row = KeyboardPlay::Row::Tray;
      keys->iconIndex = 0;
      while (keys->ChosenIcon() && keys->ChosenIcon()->object().name() == "Icon_Orange") ++keys->iconIndex;
      press(Key::Return);
      watch();
      ASSERT_TRUE(keys->inHand);
      for (int i = 0; i < 18; ++i) {
        world.step();
        watch();
      }
      press(Key::Return);
      watch();
      for (int i = 0; i < 6; ++i) {
        world.step();
        watch();
      }
    }
    ASSERT_GT(dropFrame, 0) << "nobody came on stage";
    EXPECT_GT(beforeDrop.rasters, atStart.rasters) << "holding the icon asked for no picture";
    EXPECT_EQ(beforeDrop.urgent, atStart.urgent) << "a frame while the icon was held waited for a raster";
    EXPECT_EQ(afterDrop.urgent, beforeDrop.urgent) << "the drop frame, or one after it, waited for a raster";
    EXPECT_EQ(afterDrop.rasters, beforeDrop.rasters) << "the drop, or the performer's start, asked for a new raster";
  }
}

TEST_F(DropPreparationTest, AnIconLetGoWithoutADropKeepsNothing) {
  const int keptAtRest = renderer->keptPictures();
  // Held over another icon of the tray and let go there.
  int keptWhileHeld = 0;
  run("down **/Icon_Orange\nmove **/Icon_Purple\nwait 0.2\n", [&] { keptWhileHeld = renderer->keptPictures(); });
  EXPECT_GT(keptWhileHeld, keptAtRest) << "the drag asked for nothing ahead";
  run("up\nwait 0.1\n");
  EXPECT_EQ(performersOnStage(), 0);
  EXPECT_EQ(renderer->keptPictures(), keptAtRest);

  // Taken with the keyboard, then put back.
  auto* keys = world.findObjectOfType<KeyboardPlay>();
  ASSERT_TRUE(keys);
  keys->row = KeyboardPlay::Row::Tray;
  keys->iconIndex = 0;
  press(Key::Return);
  ASSERT_TRUE(keys->inHand);
  EXPECT_GT(renderer->keptPictures(), keptAtRest);
  press(Key::Escape);
  EXPECT_FALSE(keys->inHand);
  EXPECT_EQ(renderer->keptPictures(), keptAtRest);

  // Unkept and unused, the pictures leave the cache as any other: after a few seconds of frames
  // the same drag has them made again.
  run("wait 4.5\n");
  const int rasters = renderer->rasterisations();
  run("down **/Icon_Orange\nmove **/Icon_Purple\nwait 0.1\nup\n");
  EXPECT_GT(renderer->rasterisations(), rasters) << "the let-go drag's pictures were still cached";
  EXPECT_EQ(performersOnStage(), 0);
}

}  // namespace
}  // namespace vrinko::game
