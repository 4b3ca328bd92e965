// The crowds in front of the stage stand behind the tray: drawn with and without its crowd, a
// stage must look the same in the tray and everywhere below the tray's top line, and beside the
// tray's round corners from the top of the screen to the bottom, at every screen shape the game
// lays out (4:3, just wider than the 4:3 layout, 16:9, a wide phone). Zindle's fans come up with
// Orange and tilt as they dance; Fradel's audience stands there from the start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/shipped_stage.h"
#include "vrinko/core/object.h"

namespace vrinko::game {
namespace {

namespace fs = std::filesystem;

// The tray picture (art/ui/tray.svg, 1920 x 220, stretched over the tray's rectangle): its
// outline's outer edge runs straight along row 8 from column 84 to column 1836; outside those
// columns the corners round off and let the stage show.
constexpr float kPictureWidth = 1920, kPictureHeight = 220;
constexpr float kTopEdge = 8, kStraightFrom = 84, kStraightTo = 1836;

struct Screen {
  const char* name;
  Vec2i size;
};
// Smaller than phones, the same shapes: 1.46 is the narrowest screen that keeps the 16:9 camera.
const Screen kScreens[] = {
    {"4:3", {960, 720}}, {"1.46", {1168, 800}}, {"16:9", {1280, 720}}, {"wide phone", {1600, 720}}};

struct Region {
  int top;          // rows from here down are the tray's
  int left, right;  // columns before left and after right are beside its corners
};

// Where the crowd must leave the picture as it is: the pixel rows wholly under the tray's top
// line, the columns wholly beside its straight top edge.
Region behindTray(Renderer& renderer, World& world) {
  Object* tray = world.findPath("Canvas/Tray");
  EXPECT_NE(tray, nullptr);
  if (!tray) return {};
  const Rect r = renderer.screenRectOf(*tray);
  const float top = r.y + r.height * kTopEdge / kPictureHeight;
  const float left = r.x + r.width * kStraightFrom / kPictureWidth;
  const float right = r.x + r.width * kStraightTo / kPictureWidth;
  // One pixel more on each side: the outline's edge is smoothed over the pixel it crosses.
  return {static_cast<int>(std::ceil(top)) + 1, static_cast<int>(std::floor(left)) - 1,
          static_cast<int>(std::ceil(right)) + 1};
}

// The pixels of the region that differ between the two frames, with the first few named.
std::string differences(const std::vector<std::uint32_t>& with, const std::vector<std::uint32_t>& without, Vec2i size,
                        const Region& region) {
  int count = 0;
  std::ostringstream first;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      const bool inTray = y >= region.top;
      const bool besideCorners = x < region.left || x > region.right;
      if (!inTray && !besideCorners) continue;
      const std::size_t i =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x);
      if (with[i] == without[i]) continue;
      if (++count <= 3)
        first << " (" << x << "," << y << ")" << (inTray ? " in the tray" : " beside a corner") << std::hex << " 0x"
              << with[i] << " instead of 0x" << without[i] << std::dec;
    }
  return count == 0 ? "" : std::to_string(count) + " pixels differ:" + first.str();
}

// Draws the frame as it stands with the crowd and without it and names what the crowd changed
// in the tray or beside it. `inSight`: the crowd must be seen somewhere (over the tray's top line).
std::string crowdShowsThrough(testing::ShippedStage& stage, const std::string& crowdPath, Vec2i size,
                              bool inSight = true) {
  Object* crowd = stage.world.findPath(crowdPath);
  if (!crowd) return "no " + crowdPath + " on the stage";
  const std::vector<std::uint32_t> with = stage.renderer->readPixels();
  crowd->setActive(false);
  const std::vector<std::uint32_t> without = stage.renderer->readPixels();
  crowd->setActive(true);
  const std::size_t pixels = static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y);
  if (with.size() != pixels || without.size() != pixels) return "the frames are not the screen's size";
  if (inSight && with == without) return "the crowd drew nothing at all";
  return differences(with, without, size, behindTray(*stage.renderer, stage.world));
}

TEST(SceneryBehindTray, ZindleFansStayBehindTheTrayAsTheyRiseAndDance) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    testing::ShippedStage stage("vrinko_crowd_tray");
    ASSERT_EQ(stage.open("scenes/stage_zindle.json", screen.size), "");
    stage.renderer->setDrawOnDemand(true);
    ASSERT_EQ(stage.run("wait 0.5\ndrag **/Icon_Orange PositionParent/Holder1/Vocel\n"), "");
    // The crowd rises from under the stage for 0.2 s, then bobs and tilts a little every frame.
    for (int frame = 1; frame <= 60; ++frame) {
      stage.world.step();
      if (frame % 4 != 0) continue;
      SCOPED_TRACE("frame " + std::to_string(frame) + " after the drop");
      EXPECT_EQ(crowdShowsThrough(stage, "Crowd_Candy", screen.size, frame > 12), "");
    }
  }
}

TEST(SceneryBehindTray, FradelAudienceStaysBehindTheTray) {
  const fs::path scene = fs::weakly_canonical(fs::path(VRINKO_GENERATED_DIR) / ".." / "stage_downloads" /
                                              "stage_fradel" / "scenes" / "stage_fradel.json");
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    testing::ShippedStage stage("vrinko_audience_tray");
    ASSERT_EQ(stage.open(scene.string(), screen.size), "");
    stage.renderer->setDrawOnDemand(true);
    ASSERT_EQ(stage.run("wait 1\n"), "");
    EXPECT_EQ(crowdShowsThrough(stage, "Audience_Desert", screen.size), "");
  }
}

}  // namespace
}  // namespace vrinko::game
