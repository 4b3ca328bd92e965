// Fitting a window to the display's usable area, and keeping its place between runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/src/window_state.h"
#include "vrinko/platform/window.h"

namespace vrinko {
namespace {

struct FitCase {
  const char* name;
  WindowPlacement wanted;
  bool remembered;
  ScreenArea usable;
  WindowPlacement expected;
};

constexpr ScreenArea kLaptop{0, 0, 1366, 740};        // 1366x768 less a 28 px panel at the bottom
constexpr ScreenArea kPanelAbove{0, 32, 1920, 1048};  // a 32 px panel at the top
constexpr ScreenArea kFrame{0, 30, 0, 0};             // a title bar

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, FitsTheUsableArea) {
  const FitCase& c = GetParam();
  const WindowPlacement p = fitWindow(c.wanted, c.usable, kFrame, c.remembered);
  EXPECT_EQ(p.width, c.expected.width);
  EXPECT_EQ(p.height, c.expected.height);
  EXPECT_EQ(p.x, c.expected.x);
  EXPECT_EQ(p.y, c.expected.y);
  // Never larger than the area, never under a panel or off it.
  EXPECT_GE(p.x, c.usable.x);
  EXPECT_GE(p.y - kFrame.y, c.usable.y);
  EXPECT_LE(p.x + p.width, c.usable.x + c.usable.width);
  EXPECT_LE(p.y + p.height, c.usable.y + c.usable.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFit,
    ::testing::Values(
        // A first run on a small laptop: 16:9 at nine tenths of the room, centred.
        FitCase{"NewOnALaptop", {0, 0, 1920, 1080, false, false}, false, kLaptop, {115, 65, 1136, 639, true, false}},
        // A first run on a big screen with a panel above: it stays clear of the panel.
        FitCase{
            "NewUnderAPanel", {0, 0, 1920, 1080, false, false}, false, kPanelAbove, {145, 113, 1629, 916, true, false}},
        // A remembered place that fits is kept exactly.
        FitCase{
            "RememberedFits", {200, 100, 1024, 600, true, false}, true, kLaptop, {200, 100, 1024, 600, true, false}},
        // A remembered place from a bigger screen is pulled back into this one.
        FitCase{
            "RememberedTooBig", {1500, 900, 2560, 1440, true, false}, true, kLaptop, {0, 30, 1366, 710, true, false}},
        // Dragged smaller than allowed: the minimum size.
        FitCase{"BelowTheMinimum", {100, 100, 300, 200, true, false}, true, kLaptop, {100, 100, 640, 480, true, false}},
        // A portrait window is allowed (the stage letterboxes in it).
        FitCase{"Portrait", {50, 40, 700, 1000, true, false}, true, kPanelAbove, {50, 62, 700, 1000, true, false}}),
    [](const ::testing::TestParamInfo<FitCase>& p) { return std::string(p.param.name); });

TEST(WindowState, KeepsThePlaceAndFullScreenAndIgnoresABrokenFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("vrinko_window_" + std::to_string(::getpid()));
  const auto file = dir / "state/window.json";
  EXPECT_FALSE(loadWindowPlacement(file)) << "no file: a new window";
  ASSERT_TRUE(saveWindowPlacement(file, {120, 80, 1280, 720, true, true}));
  const auto back = loadWindowPlacement(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, 120);
  EXPECT_EQ(back->y, 80);
  EXPECT_EQ(back->width, 1280);
  EXPECT_EQ(back->height, 720);
  EXPECT_TRUE(back->hasPosition);
  EXPECT_TRUE(back->fullscreen);
  for (const char* broken : {"{\"x\": 1", "[]", "{\"x\": 1, \"y\": 2, \"width\": \"big\", \"height\": 3}",
                             "{\"x\": 1, \"y\": 2, \"width\": 0, \"height\": 3}"}) {
    std::ofstream(file) << broken;
    EXPECT_FALSE(loadWindowPlacement(file)) << broken;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vrinko
