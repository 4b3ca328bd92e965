// The aspect adapters: the grid scale and the stage corrections at and around the two
// thresholds, and the mode layouts after a window resize, which must equal a start at that size.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/layout/aspect_ratio.h"
#include "game/layout/aspect_ratio_corrector.h"
#include "game/modes/snorvel_mod.h"
#include "game/stage/ui_manager.h"
#include "stage/stage_fixture.h"
#include "vrinko/render/camera.h"
#include "vrinko/render/renderer.h"

namespace vrinko::game::test {
namespace {

// Everything a stage session is judged by. The defaulted equality compares each float exactly, so
// a layout reached through resizes has to match a fresh start to the last bit, with no tolerance
// for drift.
struct Layout {
  float orthographicSize;
  Vec3 row, background, backgroundScale;
  bool ipadPanel;
  bool operator==(const Layout&) const = default;
};

// Has to live in the same namespace as Layout so that gtest finds it and prints readable numbers
// when two layouts differ. The z values and the background's y scale are compared but not printed.
std::ostream& operator<<(std::ostream& os, const Layout& l) {
  return os << "{ortho " << l.orthographicSize << ", row " << l.row.x << "," << l.row.y << ", background "
            << l.background.x << "," << l.background.y << " x" << l.backgroundScale.x << ", panel " << l.ipadPanel
            << "}";
}

void resetStageStatics() {
}

// Starting positions, set before any correction. A case that expects kRowStart therefore says that
// the row must be untouched, or put back, at that shape.
constexpr Vec3 kRowStart{0, 0.7f, 0};
constexpr Vec3 kBackgroundStart{0, 1.5f, 0};

// One stage session on an offscreen screen of `start` pixels, resized to each of `resizes` in
// turn while it plays; the layout it ends with.
Layout stageLayout(Mods mods, Vec2i start, const std::vector<Vec2i>& resizes, bool showIpadPanel = false) {
  resetStageStatics();
  World world{std::make_unique<FixedStepTimeSource>(64.0)};
  RenderOptions ro;
  ro.size = start;
  Renderer* renderer = Renderer::install(world, ro);
  EXPECT_NE(renderer, nullptr);
  // Components are added first and get their fields afterwards, so the whole stage is built inside
  // one construction bracket, which closes once the references between clock, theme, corrector and
  // panel are set.
  world.engine().beginConstruction();
  Object* camObj = world.createObject("Main Camera");
  camObj->setTag("MainCamera");
  Camera* cam = camObj->addComponent<Camera>();
  cam->orthographicSize = 5;
  Object* themeObj = world.createObject("UiManager");
  // The theme is deactivated before its component is added; in this setup it hands the row and the
  // background to the clock and the corrector.
  themeObj->setActive(false);
  auto* theme = themeObj->addComponent<UiManager>();
  Object* row = world.createObject("Vocels_PositionParent");
  row->transform().setPosition(kRowStart);
  Object* background = world.createObject("Background");
  background->transform().setPosition(kBackgroundStart);
  theme->Vocels_PositionParent = row;
  theme->Background = background;
  Object* clockObj = world.createObject("BeatManager");
  clockObj->addComponent<Animator>()->controller = AnimatorController::parse(kClockController, "clock");
  auto* clock = clockObj->addComponent<BeatManager>();
  clock->mods = mods;
  clock->uiManager = theme;
  if (mods == Mods::Snorvel) clockObj->addComponent<SnorvelMod>();
  Object* slotRow = world.createObject("PositionParent");
  world.createObject("Vocel", slotRow)->addComponent<Vocel>();
  Object* panel = world.createObject("IpadSafePanel");
  // Starts hidden, so a true ipadPanel in the result means that something in the session switched
  // it on.
  panel->setActive(false);
  auto* corrector = world.createObject("AspectRatioCorrector")->addComponent<AspectRatioCorrector>();
  corrector->mods = mods;
  corrector->uiManager = theme;
  corrector->IpadSafePanel = panel;
  corrector->showIpadPanel = showIpadPanel;
  world.engine().endConstruction();

  // The stage runs a few frames at its starting size before the first resize, and as many after
  // each one, so every shape is really laid out before the next replaces it.
  for (int i = 0; i < 3; ++i) world.step();
  for (Vec2i size : resizes) {
    std::string error;
    EXPECT_TRUE(renderer->resize(size, error)) << error;
    for (int i = 0; i < 3; ++i) world.step();
  }
  // The values are copied out here because the objects belong to the local world and are gone once
  // the function returns.
  Layout out{cam->orthographicSize, row->transform().position(), background->transform().position(),
             background->transform().localScale(), panel->activeSelf()};
  resetStageStatics();
  return out;
}

// An empty row skips its check just as an empty orthographicSize does, while ipadPanel is compared
// in every case. The test leaves showIpadPanel false, so a true here has to come from the mode
// itself.
struct ShapeCase {
  const char* name;
  Mods mods;
  Vec2i size;
  std::optional<float> orthographicSize;  // empty: the clock's own layout decides
  std::optional<Vec3> row;
  bool ipadPanel;
};

class StageShapes : public ::testing::TestWithParam<ShapeCase> {};

// The fixed numbers pin down the fresh start, and the equality then carries them over to the
// resized session. Kelv5 at 146x100, for example, has to come back from the near-square 130x100
// with size 5, the row at y 0.7 and the panel hidden, so a correction that is not undone fails
// here.
TEST_P(StageShapes, AResizedStageEndsLaidOutAsOneStartedAtThatSize) {
  const ShapeCase& k = GetParam();
  const Layout started = stageLayout(k.mods, k.size, {});
  if (k.orthographicSize) {
    EXPECT_FLOAT_EQ(started.orthographicSize, *k.orthographicSize);
  }
  if (k.row) {
    EXPECT_EQ(started.row, *k.row);
  }
  EXPECT_EQ(started.ipadPanel, k.ipadPanel);
  // From 16:9 through a wide and a near-square shape to this one.
  const Layout resized = stageLayout(k.mods, {160, 90}, {{250, 100}, {130, 100}, k.size});
  EXPECT_EQ(resized, started);
}

// With a height of 100 the width reads as the aspect in hundredths: 210 is exactly 2.1 and counts
// as wide, 209 does not; 145 is exactly 1.45 and counts as near-square, 146 does not. The names
// become test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Shapes, StageShapes,
    ::testing::Values(
        ShapeCase{"TrebboExactlyWide", Mods::Trebbo, {210, 100}, 5.0f, Vec3{0, 0, 0}, false},
        ShapeCase{"TrebboJustBelowWide", Mods::Trebbo, {209, 100}, 5.0f, kRowStart, false},
        ShapeCase{"TrebboExactlyNearSquare", Mods::Trebbo, {145, 100}, 6.96f, Vec3{0, -1.17f, 0}, false},
        ShapeCase{"TrebboFourThree", Mods::Trebbo, {133, 100}, 6.96f, Vec3{0, -1.17f, 0}, false},
        ShapeCase{"TrebboSixteenNine", Mods::Trebbo, {160, 90}, 5.0f, kRowStart, false},
        ShapeCase{"Kelv5NearSquareShowsThePanel", Mods::Kelv5, {145, 100}, 6.32f, Vec3{0, -1.05f, 0}, true},
        ShapeCase{"Kelv5JustAboveNearSquare", Mods::Kelv5, {146, 100}, 5.0f, kRowStart, false},
        ShapeCase{"SnorvelWide", Mods::Snorvel, {250, 100}, 5.0f, Vec3{0, 0.4f, 0}, false},
        ShapeCase{"SnorvelNearSquare", Mods::Snorvel, {133, 100}, 6.32f, Vec3{0, -1.05f, 0}, false},
        ShapeCase{"SnorvelSixteenNine", Mods::Snorvel, {160, 90}, 5.0f, kRowStart, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Starts wide on purpose: the background is then already scaled to 1.12, and the near-square
// layout has to set the scale back to 1 as well as move the background from y -2.62 to -2.97.
TEST(StageShapesExtra, SnorvelsBackgroundFollowsTheResize) {
  const Layout wide = stageLayout(Mods::Snorvel, {250, 100}, {});
  EXPECT_EQ(wide.background, (Vec3{0, -2.62f, 0}));
  EXPECT_FLOAT_EQ(wide.backgroundScale.x, 1.12f);
  const Layout square = stageLayout(Mods::Snorvel, {250, 100}, {{133, 100}});
  EXPECT_EQ(square.background, (Vec3{0, -2.97f, 0}));
  EXPECT_FLOAT_EQ(square.backgroundScale.x, 1.0f) << "the wide scale is undone";
}

// Zindle shows the panel only when both the flag and the shape ask for it. The middle case starts
// at 1.33 with the panel shown and widens to about 1.78, which must hide it again.
TEST(StageShapesExtra, AnyStageThatAsksShowsThePanelOnNearSquareScreensOnly) {
  EXPECT_TRUE(stageLayout(Mods::Zindle, {133, 100}, {}, true).ipadPanel);
  EXPECT_FALSE(stageLayout(Mods::Zindle, {133, 100}, {{160, 90}}, true).ipadPanel) << "hidden again when wider";
  EXPECT_FALSE(stageLayout(Mods::Zindle, {133, 100}, {}, false).ipadPanel);
}

struct GridScaleCase {
  float aspect;
  float scale;
};

TEST(AspectRatioScale, ThresholdsCountTowardsTheWideAndTheNearSquareSide) {
  const std::vector<GridScaleCase> cases{{2.5f, 0.78f}, {2.1f, 0.78f}, {2.09f, 0.91f}, {16.0f / 9.0f, 0.91f},
                                         {1.46f, 0.91f}, {1.45f, 0.95f}, {4.0f / 3.0f, 0.95f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(AspectRatio::ScaleFor(c.aspect), c.scale) << c.aspect;
}

TEST(AspectRatioScale, TheGridFollowsTheWindow) {
  World world{std::make_unique<FixedStepTimeSource>(64.0)};
  RenderOptions ro;
  ro.size = {210, 100};
  Renderer* renderer = Renderer::install(world, ro);
  ASSERT_NE(renderer, nullptr);
  world.createObject("Main Camera")->addComponent<Camera>();
  Object* grid = world.createObject("Grid");
  world.engine().beginConstruction();
  auto* a = world.createObject("AspectRatio")->addComponent<AspectRatio>();
  a->GridViewParent = grid;
  world.engine().endConstruction();
  // Checked without a step: the first scale must already be in place when construction ends. After
  // the resize below, one step is enough for the grid to follow.
  EXPECT_EQ(grid->transform().localScale(), (Vec3{0.78f, 0.78f, 0}));
  std::string error;
  ASSERT_TRUE(renderer->resize({145, 100}, error)) << error;
  world.step();
  EXPECT_EQ(grid->transform().localScale(), (Vec3{0.95f, 0.95f, 0}));
}

}  // namespace
}  // namespace vrinko::game::test
