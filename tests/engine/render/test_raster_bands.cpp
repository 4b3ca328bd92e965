// Pictures made in bands of rows by several threads at once: the bands put together are the
// picture made whole, whatever the number of workers, and a sprite larger than the screen shows
// its stand-in (made in bands) while its tiles are on their way, looking as the tiles do.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/ui_fixture.h"
#include "render/src/raster_pool.h"
#include "render/src/texture_cache.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::testing {
namespace {

namespace fs = std::filesystem;
using render::Picture;
using render::PixelBox;
using render::RasterPool;

// A pixel that tells its own place: a band written at the wrong rows, or twice, shows.
std::uint32_t patternAt(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x); }

TEST(RasterBands, BandsPutTogetherAreThePictureMadeWhole) {
  constexpr int kWidth = 37, kHeight = 29;
  std::vector<std::uint32_t> whole;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) whole.push_back(patternAt(x, y));
  // Band counts: one, a few that do not divide the height, one a row, more than there are rows.
  for (int workers : {0, 1, 3}) {
    RasterPool pool(workers);
    std::vector<Picture> pictures(5);
    const int bands[] = {1, 4, 7, kHeight, kHeight + 10};
    std::vector<Picture*> all;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      pictures[i].width = kWidth;
      pictures[i].height = kHeight;
      pool.submitBands(
          pictures[i],
          [](std::uint32_t* pixels, int y0, int rows) {
            for (int y = 0; y < rows; ++y)
              for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = patternAt(x, y0 + y);
          },
          bands[i]);
      all.push_back(&pictures[i]);
    }
    pool.finish(all);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE("workers " + std::to_string(workers) + ", bands " + std::to_string(bands[i]));
      EXPECT_FALSE(pictures[i].pending);
      EXPECT_EQ(pictures[i].pixels, whole);
      EXPECT_TRUE(pictures[i].opaque);  // looked over whole, once every band was in
    }
  }
}

// A picture made in bands by the cache (a stand-in) against the same picture rasterised whole.
// Bands drawn from the same document at the same transform agree exactly where the picture is
// shapes, strokes and see-through layers; a gradient is sampled from each band's own origin and
// may come out a unit apart.
struct BandCase {
  const char* name;
  const char* body;
  int mostDifference;
};

class RasterBandsOfAPicture : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() /
                 ("vrinko_bands_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void TearDown() override { fs::remove_all(dir); }
};

int largestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int most = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
  return most;
}

TEST_F(RasterBandsOfAPicture, EqualsThePictureRasterisedWhole) {
  const BandCase cases[] = {
      {"shapes", "<rect width='256' height='128' fill='#203040'/>"
                 "<circle cx='90' cy='60' r='47.3' fill='#e08030' stroke='#fff' stroke-width='3.5' opacity='0.7'/>"
                 "<path d='M10 120 C 80 20, 170 20, 250 110' fill='none' stroke='#40c060' stroke-width='6'/>", 0},
      {"gradient", "<defs><radialGradient id='g' cx='180' cy='50' r='70' gradientUnits='userSpaceOnUse'>"
                   "<stop offset='0' stop-color='#fff3a0'/><stop offset='1' stop-color='#4080ff'/></radialGradient></defs>"
                   "<rect width='256' height='128' fill='url(#g)'/>", 1},
  };
  fs::create_directories(dir);
  // 2560 x 1280 at 3.3 Mpx: three bands with a worker or more (none without: the frame's own
  // thread makes it whole).
  const Vec2i size{2560, 1280};
  const PixelBox part{300, 200, 1700, 1000};
  for (const BandCase& c : cases) {
    const fs::path file = dir / (std::string(c.name) + ".svg");
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='128'>" << c.body << "</svg>";
    const auto sprite = Sprite::load(file);
    ASSERT_NE(sprite, nullptr);
    for (int workers : {0, 1, 3}) {
      SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers));
      TextureCache cache;
      cache.setRasterWorkers(workers);
      const SpriteTexture whole = cache.spritePart(*sprite, size, part);
      const SpriteTexture banded = cache.standIn(*sprite, size, part);
      ASSERT_TRUE(whole.picture && banded.picture);
      EXPECT_NE(whole.picture, banded.picture);
      cache.finish({whole.picture.get(), banded.picture.get()});
      ASSERT_EQ(banded.picture->pixels.size(), static_cast<std::size_t>(part.w) * part.h);
      if (c.mostDifference == 0) {
        EXPECT_EQ(banded.picture->pixels, whole.picture->pixels);
      }
      EXPECT_LE(largestDifference(banded.picture->pixels, whole.picture->pixels), c.mostDifference);
      EXPECT_EQ(banded.picture->opaque, whole.picture->opaque);
    }
  }
}

// A sprite larger than the screen, new in a frame: the frame draws its stand-in without waiting
// for the tiles, looking as the tiles do; a capture always draws the tiles. One stand-in a sprite
// and size: moved while its tiles are on their way, it waits for them instead.
class StandInFrameTest : public UiWorld {
 protected:
  fs::path dir = fs::temp_directory_path() /
                 ("vrinko_standin_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StandInFrameTest, AFrameShowsTheStandInAsTheTilesWouldAndACaptureDrawsTheTiles) {
  fs::create_directories(dir);
  const fs::path file = dir / "field.svg";
  std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='150'>"
                         "<rect width='200' height='150' fill='#203040'/>"
                         "<circle cx='100' cy='75' r='60' fill='#e08030' opacity='0.7'/>"
                         "<rect x='20' y='30' width='160' height='12' fill='#40c060'/></svg>";
  makeCamera(2, Color{0.1f, 0.1f, 0.1f, 1});
  auto sprite = Sprite::load(file);
  ASSERT_NE(sprite, nullptr);
  sprite->pixelsPerUnit = 40;
  renderer->setDrawOnDemand(false);
  Object* o = world.createObject("Field");
  o->addComponent<SpriteRenderer>()->sprite = sprite;
  // Without workers nobody would make the tiles meanwhile: the frame makes them itself.
  struct Case {
    int workers;
    float scale;  // a size of its own for each case, so no raster of another case is found
    int rasters;  // the tile under the screen, and the stand-in
  };
  int before = 0;
  std::vector<std::uint32_t> captured;
  for (const Case& c : {Case{0, 3.8f, 1}, Case{3, 4.0f, 2}}) {
    SCOPED_TRACE("workers " + std::to_string(c.workers));
    renderer->setRasterThreads(c.workers);
    o->transform().setLocalScale(c.scale);  // about 1500 x 1125 px on a 400 x 300 screen
    before = renderer->rasterisations();
    world.step();
    const std::vector<std::uint32_t> shown = renderer->readPixels();
    EXPECT_EQ(renderer->rasterisations(), before + c.rasters);
    renderer->setDrawOnDemand(true);
    captured = renderer->readPixels();
    renderer->setDrawOnDemand(false);
    EXPECT_EQ(shown, captured);
  }
  // Once the tile is in, frames draw it: nothing more is rasterised and the frame stays the same.
  for (int i = 0; i < 5; ++i) world.step();
  EXPECT_EQ(renderer->readPixels(), captured);
  EXPECT_EQ(renderer->rasterisations(), before + 2);

  // A new size, moved on the next frame while its tiles may still be on their way: no second
  // stand-in, and the frame is the capture of the same scene.
  o->transform().setLocalScale(4.5f);
  world.step();
  o->transform().setPosition({0.3f, 0.2f, 0});
  world.step();
  const std::vector<std::uint32_t> moved = renderer->readPixels();
  EXPECT_LE(renderer->rasterisations(), before + 2 + 1 + 4);  // one stand-in; at most four tiles
  renderer->setDrawOnDemand(true);
  EXPECT_EQ(renderer->readPixels(), moved);
}

// A picture of the screen's size met for the first time (a menu's background image) is drawn
// from a stand-in made in bands while it is rasterised whole in the background: the frame waits
// for no whole raster, looks as the capture does, and keeps looking so once the raster is in.
TEST_F(StandInFrameTest, AScreenSizedInterfacePictureIsFirstDrawnFromItsStandIn) {
  fs::create_directories(dir);
  std::string error;
  ASSERT_TRUE(renderer->resize({1600, 1000}, error)) << error;  // two bands' worth of pixels
  renderer->setDrawOnDemand(false);
  Object* canvas = makeCanvas();
  struct Case {
    const char* file;
    int workers;
    int rasters;  // the picture, and its stand-in when workers make the picture meanwhile
  };
  for (const Case& c : {Case{"backdrop_alone", 0, 1}, Case{"backdrop", 3, 2}}) {
    SCOPED_TRACE(c.file);
    const fs::path file = dir / (std::string(c.file) + ".svg");
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='100'>"
                           "<rect width='160' height='100' fill='#203040'/>"
                           "<circle cx='80' cy='50' r='40' fill='#e08030' opacity='0.7'/>"
                           "<rect x='20' y='30' width='120' height='8' fill='#40c060'/></svg>";
    renderer->setRasterThreads(c.workers);
    Object* o = world.createObject(c.file, canvas);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    o->addComponent<Image>()->sprite = Sprite::load(file);
    const int before = renderer->rasterisations(), urgentBefore = renderer->urgentRasterisations();
    world.step();
    const std::vector<std::uint32_t> shown = renderer->readPixels();
    EXPECT_EQ(renderer->rasterisations(), before + c.rasters);
    EXPECT_EQ(renderer->urgentRasterisations(), urgentBefore + (c.workers == 0 ? 1 : 0));
    renderer->setDrawOnDemand(true);
    const std::vector<std::uint32_t> captured = renderer->readPixels();
    renderer->setDrawOnDemand(false);
    EXPECT_EQ(shown, captured);
    for (int i = 0; i < 5; ++i) world.step();
    EXPECT_EQ(renderer->readPixels(), captured);
    EXPECT_EQ(renderer->rasterisations(), before + c.rasters);
    o->setActive(false);
  }
}

}  // namespace
}  // namespace vrinko::testing
