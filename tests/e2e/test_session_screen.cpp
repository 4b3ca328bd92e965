// Sessions that look at the screen: screenshots of the runner's test scene, headless and in a
// real window under Xvfb, and taps that reach the scene's button.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "e2e/session_process.h"
#include "vrinko/platform/graphics_devices.h"

namespace vrinko::e2e {
namespace {

const std::string kScene = std::string(VRINKO_SOURCE_DIR) + "/tests/e2e/data/runner_scene.json";

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu; }
};

Picture readPng(const std::string& file) {
  Picture p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        std::uint32_t px;
        std::memcpy(&px, data + y * stride + x * 4, 4);
        p.pixels.push_back(px);
      }
  }
  cairo_surface_destroy(s);
  return p;
}

std::size_t distinctColours(const Picture& p) {
  std::set<std::uint32_t> seen;
  for (std::uint32_t px : p.pixels) {
    seen.insert(px & 0xFFFFFFu);
    if (seen.size() > 16) break;
  }
  return seen.size();
}

// The test scene (640x360): a grey camera background, a pure red panel over the left half
// (Canvas/Panel) and a white 100x100 button centred at (480, 180) that turns blue while pressed.
constexpr std::uint32_t kRed = 0xFF0000u;
constexpr std::uint32_t kBlue = 0x0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFu;

class ScreenSessionTest : public ::testing::Test {
 protected:
  SessionFolder folder{"screen"};
  SessionFolder::Result session(const std::string& text, const std::string& extra = "", const std::string& prefix = "") {
    folder.write("session.txt", text);
    return folder.run("--data-dir data --script session.txt --size 640x360 --scene '" + kScene + "' " + extra, prefix);
  }
};

TEST_F(ScreenSessionTest, HeadlessScreenshotShowsTheScene) {
  const auto r = session("wait 0.1\nscreenshot shot.png\n", "--headless");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Picture p = readPng(folder.path("shot.png"));
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 360);
  EXPECT_GT(distinctColours(p), 1u);
  EXPECT_EQ(p.at(80, 180), kRed);   // inside the panel
  EXPECT_NE(p.at(560, 40), kRed);   // the background beyond it
}

TEST_F(ScreenSessionTest, APressOnTheButtonReachesIt) {
  // The button tints itself blue while pressed, and white again once released.
  const auto r = session("wait 0.1\ndown Canvas/Button\nscreenshot pressed.png\nup\nscreenshot released.png\n"
                         "dump state.json\n", "--headless");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(readPng(folder.path("pressed.png")).at(480, 180), kBlue);
  EXPECT_EQ(readPng(folder.path("released.png")).at(480, 180), kWhite);
  const auto doc = nlohmann::json::parse(folder.read("state.json"));
  bool seen = false;
  for (const auto& o : doc.at("objects"))
    if (o.at("path") == "Canvas/Button") {
      seen = true;
      EXPECT_EQ(o.at("rect"), (nlohmann::json{430, 130, 100, 100}));
      EXPECT_NE(o.at("components").dump().find("Button"), std::string::npos);
    }
  EXPECT_TRUE(seen);
}

TEST_F(ScreenSessionTest, RealWindowUnderXvfbRendersAndScreenshots) {
  if (!commandExists("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  // --verbose: the drawing path's plain log line on the terminal too.
  const auto r = session("wait 0.2\nscreenshot window.png\nquit\n", "--verbose",
                         "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1920x1080x24'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Picture p = readPng(folder.path("window.png"));
  ASSERT_GT(p.width, 0) << r.output;
  EXPECT_GT(distinctColours(p), 1u);
  EXPECT_EQ(p.at(p.width / 8, p.height / 2), kRed);
  // Xvfb has no graphics card: its OpenGL is a software rasteriser, so the window is drawn by our
  // own loops on the plain window surface.
  EXPECT_NE(r.output.find("Drawing path: own pixels, window surface"), std::string::npos) << r.output;
  // With no graphics device at all, OpenGL is not even asked: loading its software rasteriser
  // to find out it is one kept some 55 MiB resident for the whole run.
  if (graphicsDevices() == GraphicsDevices::None) {
    EXPECT_NE(r.output.find("no graphics card: no graphics device"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("llvmpipe"), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace vrinko::e2e
