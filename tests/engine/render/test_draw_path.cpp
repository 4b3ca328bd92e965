// Our own drawing path: the pixel loops against the blending they stand for, and frames drawn
// only where they changed against the same frames drawn whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/ui/ui_fixture.h"
#include "render/src/pixel_ops.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/ui/layout.h"

namespace vrinko::testing {
namespace {

using render::PixelBox;

// Straight-alpha "over" of a tinted premultiplied pixel, in floating point.
std::uint32_t reference(std::uint32_t src, std::uint32_t dst, render::Tint t) {
  auto ch = [](std::uint32_t p, int shift) { return static_cast<double>((p >> shift) & 0xFF); };
  const double ta = t.a / 255.0, sa = ch(src, 24) * ta / 255.0;
  const double mods[3] = {t.b / 255.0, t.g / 255.0, t.r / 255.0};
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const double s = i < 3 ? ch(src, 8 * i) * mods[i] * ta : ch(src, 24) * ta;
    const double v = s + ch(dst, 8 * i) * (1 - sa);
    out |= static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << (8 * i);
  }
  return out;
}

int largestDifference(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int i = 0; i < 4; ++i)
    worst =
        std::max(worst, std::abs(static_cast<int>((a >> (8 * i)) & 0xFF) - static_cast<int>((b >> (8 * i)) & 0xFF)));
  return worst;
}

struct BlendCase {
  const char* name;
  std::uint32_t src, dst;
  render::Tint tint;
};

// Every run length up to two blocks and a tail, so that skipped, copied and blended blocks and
// the per-pixel tail all meet each case; opaque and transparent pixels mixed into each row.
TEST(PixelOps, CopiesAndFillsBlendLikeStraightAlphaOverWithinRounding) {
  const BlendCase cases[] = {
      {"opaque", 0xFF336699u, 0xFF102030u, {}},
      {"transparent", 0x00000000u, 0xFF102030u, {}},
      {"half red", 0x80800000u, 0xFF0000FFu, {}},
      {"faint", 0x03020100u, 0xFFFFFFFFu, {}},
      {"tinted", 0xFFFFFFFFu, 0xFF808080u, {255, 128, 0, 255}},
      {"alpha mod", 0xC0604020u, 0xFF204060u, {255, 255, 255, 100}},
      {"dim", 0xFFFFFFFFu, 0xFFC8E0F0u, {0, 0, 0, 140}},
  };
  for (const BlendCase& c : cases) {
    for (int n = 1; n <= 19; ++n) {
      std::vector<std::uint32_t> src(static_cast<std::size_t>(n), c.src), dst(static_cast<std::size_t>(n) + 2, c.dst);
      src[0] = 0xFF000000u;  // an opaque pixel and a transparent one in every run
      if (n > 1) src[static_cast<std::size_t>(n) - 1] = 0;
      render::copyBlend({dst.data(), n + 2, 1, n + 2}, 1, 0, {src.data(), n, 1, n}, {0, 0, n, 1}, {0, 0, n + 2, 1},
                        c.tint);
      EXPECT_EQ(dst[0], c.dst) << c.name << ": drawn outside its box";
      EXPECT_EQ(dst[static_cast<std::size_t>(n) + 1], c.dst) << c.name << ": drawn outside its box";
      for (int i = 0; i < n; ++i)
        EXPECT_LE(largestDifference(dst[static_cast<std::size_t>(i) + 1],
                                    reference(src[static_cast<std::size_t>(i)], c.dst, c.tint)),
                  1)
            << c.name << ", run of " << n << ", pixel " << i;
    }
    // The same colour as a fill.
    std::vector<std::uint32_t> row(21, c.dst);
    const std::uint32_t colour = render::tintPixel(c.src, c.tint);
    render::fillBlend({row.data(), 21, 1, 21}, {2, 0, 17, 1}, {0, 0, 21, 1}, colour);
    EXPECT_EQ(row[1], c.dst);
    EXPECT_EQ(row[19], c.dst);
    for (int i = 2; i < 19; ++i)
      EXPECT_LE(largestDifference(row[static_cast<std::size_t>(i)], reference(c.src, c.dst, c.tint)), 1)
          << c.name << " fill";
  }
}

TEST(PixelOps, ClipsToTheClipAndTheTarget) {
  std::vector<std::uint32_t> frame(8 * 8, 0xFF000000u);
  std::vector<std::uint32_t> pic(6 * 6, 0xFFFFFFFFu);
  // Placed partly off the top left, clipped on the right.
  render::copyBlend({frame.data(), 8, 8, 8}, -2, -2, {pic.data(), 6, 6, 6}, {0, 0, 6, 6}, {0, 0, 3, 8}, {});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(frame[static_cast<std::size_t>(y * 8 + x)], (x < 3 && y < 4) ? 0xFFFFFFFFu : 0xFF000000u)
          << x << "," << y;
}

// A frame drawn again only where it changed must equal the same frame drawn whole: sprites that
// move, change colour, turn, disappear and appear, under an interface with a clipping mask.
class PartialRedrawTest : public UiWorld {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("vrinko_partial_" + std::to_string(::getpid()));
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::shared_ptr<Sprite> svg(const char* name, const char* body, int w, int h) {
    std::filesystem::create_directories(dir);
    const auto file = dir / (std::string(name) + ".svg");
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "'>" << body
                        << "</svg>";
    auto s = Sprite::load(file);
    if (!s) throw std::runtime_error("cannot load the test picture");
    s->pixelsPerUnit = 64;
    return s;
  }
  SpriteRenderer* spriteAt(std::shared_ptr<Sprite> s, Vec3 pos, int order) {
    Object* o = world.createObject("Sprite");
    o->transform().setPosition(pos);
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sprite = std::move(s);
    sr->sortingOrder = order;
    return sr;
  }
  // The frame drawn whole on one thread, then whole in three bands on three threads: the same.
  std::vector<std::uint32_t> wholeFrame() {
    renderer->setPartialRedraw(false);
    renderer->setDrawThreads(1);
    world.step();
    const std::vector<std::uint32_t> one = renderer->readPixels();
    renderer->setDrawThreads(3, 1000);
    world.step();
    const std::vector<std::uint32_t> banded = renderer->readPixels();
    EXPECT_EQ(one, banded) << "drawn in bands";
    renderer->setPartialRedraw(true);
    return one;
  }
};

TEST_F(PartialRedrawTest, EqualsTheFrameDrawnWhole) {
  makeCamera(2.5f, Color{0.2f, 0.3f, 0.4f, 1});
  auto disc = svg("disc", "<circle cx='32' cy='32' r='30' fill='#e04060' fill-opacity='0.7'/>", 64, 64);
  auto bar = svg("bar", "<rect width='96' height='32' rx='8' fill='#40c080'/>", 96, 32);
  spriteAt(
      svg("back", "<rect width='400' height='300' fill='#f0e0c0'/><circle cx='200' cy='150' r='120' fill='#3060a0'/>",
          400, 300),
      {0, 0, 0}, -10)
      ->transform()
      .setLocalScale(1.2f);
  SpriteRenderer* mover = spriteAt(disc, {-1, 0, 0}, 0);
  SpriteRenderer* tinted = spriteAt(bar, {1, 1, 0}, 1);
  SpriteRenderer* turner = spriteAt(bar, {0, -1, 0}, 2);
  turner->color = Color{1, 1, 1, 0.6f};  // see-through: drawn twice over a pixel, it would show
  SpriteRenderer* leaver = spriteAt(disc, {2, -1, 0}, 3);
  Object* canvas = makeCanvas();
  Object* panel = makeRect("Panel", canvas, {0, 100}, {200, 60});
  panel->addComponent<Mask>();
  Image* inside = makeImage("Inside", panel, {-80, 0}, {120, 80}, Color{1, 1, 1, 0.5f});
  renderer->setDrawOnDemand(false);
  world.step();
  world.step();

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a sprite moves",
       [&] {
         mover->transform().setPosition({-0.6f, 0.3f, 0});
       }},
      {"a tint changes",
       [&] {
         tinted->color = Color{1, 0.5f, 0.5f, 0.6f};
       }},
      {"a sprite turns", [&] { turner->transform().setRotationZ(30); }},
      // Only part of the turned sprite is drawn again: SDL's renderer must keep to that part.
      {"a sprite moves over the end of a turned one",
       [&] {
         mover->transform().setPosition({0.9f, -0.7f, 0});
       }},
      {"a sprite leaves", [&] { leaver->object().setActive(false); }},
      {"it comes back", [&] { leaver->object().setActive(true); }},
      {"a masked image moves",
       [&] {
         inside->rectTransform()->anchoredPosition = {60, 10};
       }},
      {"nothing changes", [] {}},
  };
  for (const Change& c : changes) {
    c.apply();
    world.step();
    const std::vector<std::uint32_t> partial = renderer->readPixels();
    const long redrawn = renderer->lastRedrawnPixels();
    const std::vector<std::uint32_t> whole = wholeFrame();
    ASSERT_EQ(partial.size(), whole.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < partial.size(); ++i) differing += partial[i] != whole[i];
    EXPECT_EQ(differing, 0u) << c.what;
    EXPECT_LT(redrawn, static_cast<long>(kW) * kH) << c.what << ": the whole frame was drawn again";
  }
}

}  // namespace
}  // namespace vrinko::testing
