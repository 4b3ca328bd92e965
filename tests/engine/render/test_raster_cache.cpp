// Rasters and the frames that use them: a sprite whose size is on the move is drawn from a raster
// in hand (not rasterised again every frame) at its drawn size, and gets its exact raster once
// the size holds; a picture asked for ahead and still being made when a frame needs it draws the
// same pixels as one that was ready.
#include <gtest/gtest.h>

#include "scratch_dir.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/ui/ui_fixture.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::testing {
namespace {

class RasterCacheTest : public UiWorld {
 protected:
  std::filesystem::path dir = vrinko::testing::scratchDir("vrinko_rasters");
  static constexpr Color kBackground{0, 0, 0, 1};
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::shared_ptr<Sprite> svg(const char* name, const char* body, int w, int h) {
    return writeSvgSprite(dir, name, body, w, h, 50);
  }
  SpriteRenderer* spriteAt(std::shared_ptr<Sprite> s, Vec3 pos) {
    Object* o = world.createObject("Sprite");
    o->transform().setPosition(pos);
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sprite = std::move(s);
    return sr;
  }
  // Width and height of what differs from the background.
  Vec2i drawnExtent(const std::vector<std::uint32_t>& px) const {
    int x0 = kW, x1 = -1, y0 = kH, y1 = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (pixel(px, x, y) != 0) {
          x0 = std::min(x0, x); x1 = std::max(x1, x);
          y0 = std::min(y0, y); y1 = std::max(y1, y);
        }
    return x1 < 0 ? Vec2i{0, 0} : Vec2i{x1 - x0 + 1, y1 - y0 + 1};
  }
  // Steps frames until `done` or about five seconds have passed.
  bool stepUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      world.step();
      if (done()) return true;
    }
    return false;
  }
};

// An opaque bar with crisp edges: its drawn extent is its drawn size.
constexpr const char* kBar =
    "<rect width='120' height='80' fill='#e0a040'/><circle cx='60' cy='40' r='31' fill='#2040c0'/>";

TEST_F(RasterCacheTest, ASizeOnTheMoveIsDrawnFromARasterInHandAndRasterisedWhenItHolds) {
  makeCamera(3, kBackground);  // 300 px show 6 units: one unit is 50 px, the bar is drawn 1:1
  SpriteRenderer* bar = spriteAt(svg("bar", kBar, 120, 80), {0, 0, 0});
  renderer->setDrawOnDemand(false);
  world.step();
  world.step();
  const int settledBefore = renderer->rasterisations();
  ASSERT_EQ(drawnExtent(renderer->readPixels()), (Vec2i{120, 80}));

  // A pulse up by 6 % and back, a new size every frame (sizes on the way down were seen on the
  // way up, but not on the frame before). Drawn scaled from a raster in hand, the bar covers
  // exactly the pixels whose centres its drawn size covers: centred on a pixel corner, the same
  // whole number of pixels on each side.
  int sizesSeen = 0;
  Vec2i last{120, 80};
  for (int i = 1; i <= 12; ++i) {
    const float scale = 1.0f + 0.01f * static_cast<float>(i <= 6 ? i : 12 - i);
    bar->transform().setLocalScale(scale);
    world.step();
    const Vec2i extent = drawnExtent(renderer->readPixels());
    EXPECT_EQ(extent.x, 2 * std::lround(60 * scale)) << "frame " << i;
    EXPECT_EQ(extent.y, 2 * std::lround(40 * scale)) << "frame " << i;
    sizesSeen += extent.x != last.x;
    last = extent;
  }
  EXPECT_GE(sizesSeen, 8);
  EXPECT_EQ(renderer->rasterisations(), settledBefore) << "a size on the move was rasterised";

  // Held at a new size, it is drawn scaled at first, then from its own raster, made in the
  // background once the size has held: the frame becomes what a still frame (a capture, exact
  // sizes throughout) shows, and stays without rasterising again.
  bar->transform().setLocalScale(1.04f);
  world.step();
  const std::vector<std::uint32_t> scaled = renderer->readPixels();
  EXPECT_EQ(renderer->rasterisations(), settledBefore);
  EXPECT_TRUE(stepUntil([&] { return renderer->rasterisations() > settledBefore && renderer->readPixels() != scaled; }))
      << "the held size never got its exact raster";
  const std::vector<std::uint32_t> settled = renderer->readPixels();
  renderer->setDrawOnDemand(true);
  const std::vector<std::uint32_t> still = renderer->readPixels();
  renderer->setDrawOnDemand(false);
  EXPECT_EQ(settled, still);
  EXPECT_NE(scaled, still);
  const int exact = renderer->rasterisations();
  EXPECT_EQ(exact, settledBefore + 1);
  for (int i = 0; i < 30; ++i) world.step();
  EXPECT_EQ(renderer->rasterisations(), exact) << "a held size was rasterised again";
}

// Growing from nothing (a tween from scale 0): rasterised once per quarter octave, not per frame.
TEST_F(RasterCacheTest, AGrowingSpriteIsRasterisedAtRoundedSizesNotEveryFrame) {
  makeCamera(3, kBackground);
  SpriteRenderer* bar = spriteAt(svg("bar", kBar, 120, 80), {0, 0, 0});
  renderer->setDrawOnDemand(false);
  const int before = renderer->rasterisations();
  for (int i = 1; i <= 60; ++i) {
    const float scale = static_cast<float>(i) / 60.0f;
    bar->transform().setLocalScale(scale);
    world.step();
    const Vec2i extent = drawnExtent(renderer->readPixels());
    EXPECT_NEAR(extent.x, 120 * scale, 1.5) << "frame " << i;
  }
  // 60 sizes; from 1/60 to 1 is about six octaves: a few exact sizes first, then one raster a
  // quarter octave (20 here).
  EXPECT_LE(renderer->rasterisations() - before, 24);
}

// A size on the move with no raster close by (a grow-in tween that jumps past the last size
// made) is drawn from one within an octave while its own is made in the background: no frame
// waits for a raster. Farther than an octave from anything in hand, the frame makes it.
TEST_F(RasterCacheTest, ASizeFarFromTheRastersInHandIsDrawnFromOneWithinAnOctave) {
  makeCamera(3, kBackground);
  SpriteRenderer* bar = spriteAt(svg("bar", kBar, 120, 80), {0, 0, 0});
  renderer->setDrawOnDemand(false);
  bar->transform().setLocalScale(0.5f);
  world.step();
  const int madeByFrames = renderer->urgentRasterisations();
  const int made = renderer->rasterisations();
  for (float scale : {0.7f, 0.74f, 0.78f, 0.83f, 0.88f, 0.93f}) {
    bar->transform().setLocalScale(scale);
    world.step();
    EXPECT_EQ(renderer->urgentRasterisations(), madeByFrames) << "scale " << scale << ": the frame made a raster";
    const Vec2i extent = drawnExtent(renderer->readPixels());
    EXPECT_NEAR(extent.x, 120 * scale, 1.0) << "scale " << scale;
    EXPECT_NEAR(extent.y, 80 * scale, 1.0) << "scale " << scale;
  }
  EXPECT_GT(renderer->rasterisations(), made) << "nothing was made in the background";
  bar->transform().setLocalScale(2.2f);  // more than an octave above 0.93
  world.step();
  EXPECT_EQ(renderer->urgentRasterisations(), madeByFrames + 1);
  EXPECT_EQ(drawnExtent(renderer->readPixels()), (Vec2i{264, 176}));
}

struct PoseCase {
  const char* name;
  int workers;
};

// A pose asked for ahead (as a performer's are when it is placed) and shown at once, before its
// raster can be ready: the frame finishes it and draws what an unprepared copy of the same
// picture draws, and the pose is not rasterised a second time.
TEST_F(RasterCacheTest, APoseShownBeforeItsRasterIsReadyDrawsTheSamePixels) {
  const char* pose = "<circle cx='40' cy='50' r='36' fill='#3080e0' fill-opacity='0.8'/>"
                     "<rect x='10' y='60' width='60' height='30' rx='6' fill='#e04060'/>";
  for (const PoseCase& c : {PoseCase{"no workers: made by the frame", 0}, PoseCase{"two workers", 2},
                            PoseCase{"one worker", 1}}) {
    SCOPED_TRACE(c.name);
    makeCamera(3, kBackground);
    renderer->setRasterThreads(c.workers);
    renderer->setDrawOnDemand(false);
    auto prepared = svg((std::string("pose_") + std::to_string(c.workers)).c_str(), pose, 80, 100);
    auto unprepared = svg((std::string("copy_") + std::to_string(c.workers)).c_str(), pose, 80, 100);
    SpriteRenderer* shown = spriteAt(svg("idle", kBar, 120, 80), {0.3f, 0.2f, 0});
    shown->transform().setLocalScale(1.3f);
    world.step();

    shown->sprite = unprepared;
    world.step();
    const std::vector<std::uint32_t> reference = renderer->readPixels();

    auto keeper = std::make_shared<int>(0);
    shown->sprite = prepared;
    const int before = renderer->rasterisations();
    ASSERT_TRUE(renderer->prepare(*shown, *prepared, keeper));
    world.step();
    EXPECT_EQ(renderer->readPixels(), reference);
    EXPECT_EQ(renderer->rasterisations(), before + 1) << "rasterised again in the frame that shows it";
    const std::vector<Object*> roots = world.rootsInOrder();
    for (Object* o : roots) world.destroy(o);
    world.step();
  }
}

}  // namespace
}  // namespace vrinko::testing
