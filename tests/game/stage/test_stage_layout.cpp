// The clock's layout of the stage for the screen's aspect ratio.
#include <gtest/gtest.h>

#include <optional>

#include "game/stage/ui_manager.h"
#include "stage/stage_fixture.h"
#include "vrinko/render/camera.h"

namespace vrinko::game::test {
namespace {

// Checks the clock's layout against a table of screen shapes and mods. Each case names an aspect
// and a mod, with the camera size, positions and background scale expected for them; an empty
// position means the object must still be at its start constant. The one test checks a case twice:
// through AdaptLayout on a fresh stage, then through Relayout after detours over other shapes.
struct LayoutCase {
  const char* name;
  float aspect;
  Mods mods;
  float orthographicSize;
  std::optional<Vec3> row;         // empty: unchanged
  std::optional<Vec3> background;  // empty: unchanged
  float backgroundScale;
};

// No case expects either start position as a result, so an object that was moved cannot pass for
// one left alone.
constexpr Vec3 kRowStart{7, 7, 7};
constexpr Vec3 kBackgroundStart{5, 5, 5};

class StageLayoutTest : public StageTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(StageLayoutTest, MovesTheRowAndTheBackgroundForTheScreen) {
  const LayoutCase& c = GetParam();
  Object* camObj = world.createObject("Main Camera");
  camObj->setTag("MainCamera");
  Camera* cam = camObj->addComponent<Camera>();
  cam->orthographicSize = 5;
  buildStage(1, c.mods);

  // The theme manager only lends its two transforms here; it stays asleep on an inactive object.
  Object* themeObj = world.createObject("UiManager");
  themeObj->setActive(false);
  auto* theme = themeObj->addComponent<UiManager>();
  Object* row = world.createObject("Vocels_PositionParent");
  Object* background = world.createObject("Background");
  row->transform().setPosition(kRowStart);
  background->transform().setPosition(kBackgroundStart);
  theme->Vocels_PositionParent = row;
  theme->Background = background;
  // The row and background that the layout moves are the two objects lent through this manager.
  clock->uiManager = theme;

  // Shared by both passes, so a resized stage is held to the same numbers as a fresh one; the
  // trace names the pass that failed.
  auto expectLayout = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_FLOAT_EQ(cam->orthographicSize, c.orthographicSize);
    EXPECT_EQ(row->transform().position(), c.row.value_or(kRowStart));
    EXPECT_EQ(background->transform().position(), c.background.value_or(kBackgroundStart));
    EXPECT_FLOAT_EQ(background->transform().localScale().x, c.backgroundScale);
    EXPECT_FLOAT_EQ(background->transform().localScale().z, c.backgroundScale);
  };
  clock->AdaptLayout(c.aspect);
  expectLayout("a stage started at this shape");

  // A stage started at 16:9 whose window changes shape while it plays, through the other
  // layouts: at the last shape it looks as one started there.
  cam->orthographicSize = 5;
  row->transform().setPosition(kRowStart);
  background->transform().setPosition(kBackgroundStart);
  // The first pass may have left a scale such as 0.82, so it is reset along with the camera size
  // and positions.
  background->transform().setLocalScale(1);
  // The detours include wide and tall shapes, so whatever they changed must be undone by the last
  // call. Between, for example, expects scale 1 and both start positions, though the Original mod
  // scales and moves the background at wide and tall shapes.
  for (float other : {16.0f / 9.0f, 2.3f, 4.0f / 3.0f, 1.6f}) clock->Relayout(other);
  clock->Relayout(c.aspect);
  expectLayout("a stage resized to this shape");
}

// The case name becomes the test's suffix, so it must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Aspects, StageLayoutTest,
    ::testing::Values(
        LayoutCase{"WideMullox", 2.1f, Mods::Mullox, 5, std::nullopt, std::nullopt, 1},
        LayoutCase{"WideOriginal", 2.1f, Mods::Original, 5, Vec3{0, 0.4f, 0}, Vec3{0, 0.31f, 0}, 0.82f},
        LayoutCase{"WideOther", 2.5f, Mods::Zindle, 5, Vec3{0, 0.4f, 0}, std::nullopt, 1},
        LayoutCase{"TallMullox", 1.45f, Mods::Mullox, 7, Vec3{0, -1.11f, 0}, Vec3{0, -5.45f, 0}, 1},
        LayoutCase{"TallOriginal", 1.45f, Mods::Original, 6.32f, Vec3{0, -1.05f, 0}, Vec3{0, -1.14f, 0}, 0.8f},
        LayoutCase{"TallOther", 4.0f / 3.0f, Mods::Pupsa, 6.32f, Vec3{0, -1.05f, 0}, std::nullopt, 1},
        LayoutCase{"Between", 16.0f / 9.0f, Mods::Original, 5, std::nullopt, std::nullopt, 1}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vrinko::game::test
