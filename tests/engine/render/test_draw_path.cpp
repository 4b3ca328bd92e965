// Our own drawing path: the pixel loops against the blending they stand for, and frames drawn
// only where they changed against the same frames drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ui_fixture.h"
#include "scratch_dir.h"
#include "render/src/pixel_ops.h"
#include "render/src/render_backend.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/ui/layout.h"

namespace vrinko::testing {
namespace {

using render::PixelBox;

double channel(std::uint32_t p, int i) { return static_cast<double>((p >> (8 * i)) & 0xFF); }

// Straight-alpha "over" of a tinted premultiplied pixel (channels B, G, R, A, 0..255, not
// rounded), in floating point.
std::uint32_t referenceOver(const double* src, std::uint32_t dst, render::Tint t) {
  const double ta = t.a / 255.0, sa = src[3] * ta / 255.0;
  const double mods[3] = {t.b / 255.0, t.g / 255.0, t.r / 255.0};
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const double s = i < 3 ? src[i] * mods[i] * ta : src[3] * ta;
    const double v = s + channel(dst, i) * (1 - sa);
    out |= static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << (8 * i);
  }
  return out;
}

std::uint32_t reference(std::uint32_t src, std::uint32_t dst, render::Tint t) {
  const double s[4] = {channel(src, 0), channel(src, 1), channel(src, 2), channel(src, 3)};
  return referenceOver(s, dst, t);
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

// Runs of eight pixels are blended a block at a time (vector code), the rest one by one: the two
// must agree to the bit, or a picture's pixels would change with where its runs start. Every
// alpha level, channels from 0 to the alpha, over light and dark pixels.
TEST(PixelOps, BlocksBlendToTheSameBitsAsSinglePixels) {
  std::uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
  };
  for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
    std::vector<std::uint32_t> src(8), blocked(8), single(8);
    for (int j = 0; j < 8; ++j) {
      const std::uint32_t a = j == 0 ? 128 : alpha;  // never all opaque or all clear: blended
      src[static_cast<std::size_t>(j)] =
          a << 24 | (next() * a / 255) << 16 | (next() * a / 255) << 8 | next() * a / 255;
      single[static_cast<std::size_t>(j)] = blocked[static_cast<std::size_t>(j)] =
          0xFF000000u | next() << 16 | next() << 8 | next();
    }
    render::copyBlend({blocked.data(), 8, 1, 8}, 0, 0, {src.data(), 8, 1, 8}, {0, 0, 8, 1}, {0, 0, 8, 1}, {});
    for (int j = 0; j < 8; ++j)
      render::copyBlend({single.data(), 8, 1, 8}, j, 0, {src.data(), 8, 1, 8}, {j, 0, 1, 1}, {0, 0, 8, 1}, {});
    EXPECT_EQ(blocked, single) << "alpha " << alpha;
  }
}

// A fill (a full-screen dim) is blended four pixels at a time, its run's end one by one: every
// alpha level over varied pixels gives the same bits both ways.
TEST(PixelOps, FillsBlendToTheSameBitsAsSinglePixels) {
  std::uint32_t seed = 11;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
  };
  for (std::uint32_t alpha = 1; alpha < 255; ++alpha) {
    const std::uint32_t colour =
        alpha << 24 | (next() * alpha / 255) << 16 | (next() * alpha / 255) << 8 | next() * alpha / 255;
    std::vector<std::uint32_t> filled(11), single(11);
    for (int j = 0; j < 11; ++j)
      single[static_cast<std::size_t>(j)] = filled[static_cast<std::size_t>(j)] =
          (j % 3 == 0 ? 0xFF000000u : next() << 24) | next() << 16 | next() << 8 | next();
    for (std::uint32_t& p : single) {  // a translucent frame pixel is premultiplied too
      const std::uint32_t a = p >> 24;
      p = a << 24 | (((p >> 16) & 0xFF) * a / 255) << 16 | (((p >> 8) & 0xFF) * a / 255) << 8 | (p & 0xFF) * a / 255;
    }
    filled = single;
    render::fillBlend({filled.data(), 11, 1, 11}, {0, 0, 11, 1}, {0, 0, 11, 1}, colour);
    for (int j = 0; j < 11; ++j) render::fillBlend({single.data(), 11, 1, 11}, {j, 0, 1, 1}, {0, 0, 11, 1}, colour);
    EXPECT_EQ(filled, single) << "alpha " << alpha;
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

// A premultiplied picture of `w` x `h` pixels: opaque, fully transparent, or mixed (transparent
// columns and rows along two edges, an opaque patch, translucent pixels of every level).
std::vector<std::uint32_t> testPicture(int w, int h, const char* alpha) {
  std::vector<std::uint32_t> out;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t a = 255;
      if (std::string(alpha) == "transparent") a = 0;
      else if (std::string(alpha) == "mixed") a = x < w / 4 || y < 3 ? 0 : (y < h / 2 ? 255 : next());
      const std::uint32_t r = next() * a / 255, g = next() * a / 255, b = next() * a / 255;
      out.push_back(a << 24 | r << 16 | g << 8 | b);
    }
  }
  return out;
}

// Bilinear sampling of a premultiplied picture between its pixels' centres, edge pixels repeated
// outward, then blended over `dst`: what a scaled copy stands for, one pixel at a time.
std::uint32_t referenceScaled(const std::vector<std::uint32_t>& pic, int w, int h, const render::AreaF& at, int px,
                              int py, std::uint32_t dst, render::Tint tint) {
  auto sample = [](double pos, double start, double extent, int length, int& i0, int& i1, double& f) {
    const double u = std::clamp((pos + 0.5 - start) * length / extent - 0.5, 0.0, length - 1.0);
    i0 = static_cast<int>(std::floor(u));
    i1 = std::min(i0 + 1, length - 1);
    f = u - i0;
  };
  int x0, x1, y0, y1;
  double fx, fy;
  sample(px, at.x, at.w, w, x0, x1, fx);
  sample(py, at.y, at.h, h, y0, y1, fy);
  auto p = [&](int x, int y) { return pic[static_cast<std::size_t>(y * w + x)]; };
  double s[4];
  for (int i = 0; i < 4; ++i)
    s[i] = (channel(p(x0, y0), i) * (1 - fx) + channel(p(x1, y0), i) * fx) * (1 - fy) +
           (channel(p(x0, y1), i) * (1 - fx) + channel(p(x1, y1), i) * fx) * fy;
  return referenceOver(s, dst, tint);
}

// A scaled copy against the reference: every scale a stand-in raster is drawn at (a quarter
// octave down to 7 % up, and a little beyond both), fractional positions, the picture crossing
// each edge of the target and cut by a clip on every side, and pictures opaque, fully transparent
// and mixed. Pixels whose centres are outside the picture's area or the clip are never touched.
TEST(PixelOps, ScaledCopiesBlendLikeBilinearSamplingWithinRounding) {
  constexpr int kPicW = 23, kPicH = 17, kTargetW = 48, kTargetH = 36;
  constexpr std::uint32_t kBackground = 0xFF204060u;
  const double scales[] = {0.8, 0.97, 1.07, 1.25};
  const char* alphas[] = {"opaque", "transparent", "mixed"};
  const struct Placement {
    const char* name;
    float x, y;
    PixelBox clip;
  } placements[] = {
      {"inside, fractional", 7.25f, 5.5f, {0, 0, kTargetW, kTargetH}},
      {"across the left edge", -6.6f, 9.3f, {0, 0, kTargetW, kTargetH}},
      {"across the right edge", kTargetW - 11.4f, 3.75f, {0, 0, kTargetW, kTargetH}},
      {"across the top edge", 12.1f, -8.45f, {0, 0, kTargetW, kTargetH}},
      {"across the bottom edge", 2.5f, kTargetH - 7.2f, {0, 0, kTargetW, kTargetH}},
      {"clipped on every side", 8.7f, 6.35f, {12, 10, 11, 8}},
  };
  const struct TintCase {
    const char* name;
    render::Tint tint;
  } tints[] = {{"untinted", {}}, {"tinted", {255, 160, 40, 200}}};
  int worst = 0;
  for (const char* alpha : alphas) {
    const std::vector<std::uint32_t> pic = testPicture(kPicW, kPicH, alpha);
    const render::PixelSource source{pic.data(), kPicW, kPicH, kPicW, std::string(alpha) == "opaque"};
    for (double scale : scales) {
      for (const Placement& place : placements) {
        for (const TintCase& t : tints) {
          // A little more stretched across than down, as a pulse rounds its two sides apart.
          const render::AreaF at{place.x, place.y, static_cast<float>(kPicW * scale),
                                 static_cast<float>(kPicH * scale * 1.02)};
          std::vector<std::uint32_t> frame(kTargetW * kTargetH, kBackground);
          render::scaleBlend({frame.data(), kTargetW, kTargetH, kTargetW}, at, source, {0, 0, kPicW, kPicH}, place.clip,
                             t.tint);
          const std::string what =
              std::string(alpha) + ", scale " + std::to_string(scale) + ", " + place.name + ", " + t.name;
          int drawnPixels = 0;
          for (int y = 0; y < kTargetH; ++y) {
            for (int x = 0; x < kTargetW; ++x) {
              const std::uint32_t got = frame[static_cast<std::size_t>(y * kTargetW + x)];
              const bool inArea = x + 0.5 >= at.x && x + 0.5 < at.x + at.w && y + 0.5 >= at.y && y + 0.5 < at.y + at.h;
              const bool inClip = x >= place.clip.x && x < place.clip.x + place.clip.w && y >= place.clip.y &&
                                  y < place.clip.y + place.clip.h;
              if (!inArea || !inClip) {
                EXPECT_EQ(got, kBackground) << what << ": drawn outside at " << x << "," << y;
                continue;
              }
              ++drawnPixels;
              const int d = largestDifference(got, referenceScaled(pic, kPicW, kPicH, at, x, y, kBackground, t.tint));
              worst = std::max(worst, d);
              EXPECT_LE(d, 2) << what << " at " << x << "," << y;
            }
          }
          EXPECT_GT(drawnPixels, 0) << what << ": the case draws nothing";
        }
      }
    }
  }
  EXPECT_GT(worst, 0) << "the reference and the copy agree exactly: the tolerance is not exercised";
}

// The same scaled copy drawn in pieces of the clip (partial redraws, bands on threads) gives
// exactly the pixels of one draw; at scale 1 on whole pixels it is the 1:1 copy.
TEST(PixelOps, ScaledCopyIsTheSameDrawnInPiecesAndAtScaleOneIsTheCopy) {
  constexpr int kW = 40, kH = 30;
  const std::vector<std::uint32_t> pic = testPicture(19, 13, "mixed");
  const render::PixelSource source{pic.data(), 19, 13, 19, false};
  const render::AreaF at{3.3f, 2.6f, 19 * 1.07f, 13 * 1.25f};
  std::vector<std::uint32_t> whole(kW * kH, 0xFF808080u), pieces = whole;
  render::scaleBlend({whole.data(), kW, kH, kW}, at, source, {0, 0, 19, 13}, {0, 0, kW, kH}, {});
  for (const PixelBox& piece : {PixelBox{0, 0, 11, 9}, PixelBox{11, 0, kW - 11, 9}, PixelBox{0, 9, 17, kH - 9},
                                PixelBox{17, 9, kW - 17, kH - 9}})
    render::scaleBlend({pieces.data(), kW, kH, kW}, at, source, {0, 0, 19, 13}, piece, {});
  EXPECT_EQ(pieces, whole);

  std::vector<std::uint32_t> scaled(kW * kH, 0xFF808080u), copied = scaled;
  render::scaleBlend({scaled.data(), kW, kH, kW}, {5, 4, 17, 11}, source, {1, 1, 17, 11}, {0, 0, kW, kH}, {});
  render::copyBlend({copied.data(), kW, kH, kW}, 5, 4, source, {1, 1, 17, 11}, {0, 0, kW, kH}, {});
  EXPECT_EQ(scaled, copied);
}

// Frames with pictures drawn scaled (a slot's pulse drawn from a close raster) through the
// drawing back end itself.
class ScaledFrameTest : public ::testing::Test {
 protected:
  static constexpr int kW = 160, kH = 120;
  std::shared_ptr<render::Picture> back = picture(kW, kH, "opaque"), slot = picture(23, 17, "mixed");

  static std::shared_ptr<render::Picture> picture(int w, int h, const char* alpha) {
    auto p = std::make_shared<render::Picture>();
    p->width = w;
    p->height = h;
    p->pixels = testPicture(w, h, alpha);
    p->analyse();
    return p;
  }
  std::unique_ptr<RenderBackend> backend() {
    std::string error;
    auto b = RenderBackend::createOffscreen({kW, kH}, error);
    if (!b) throw std::runtime_error(error);
    return b;
  }
  // The background 1:1, the slot pulsing (`grown` times its raster's size, at a fractional
  // place), and the slot again shrunk and tinted; true when it drew.
  bool frame(RenderBackend& b, float grown) {
    b.beginFrame(Color::black());
    b.drawTexture(back, {0, 0, kW, kH}, {0, 0, kW, kH}, 0, SDL_FLIP_NONE, Color::white());
    b.drawTexture(slot, {0, 0, 23, 17}, {30.3f - 11.5f * grown, 40.6f - 8.5f * grown, 23 * grown, 17 * grown * 1.02f},
                  0, SDL_FLIP_NONE, Color::white());
    b.drawTexture(slot, {2, 1, 20, 15}, {90.5f, 70.25f, 20 * 0.8f, 15 * 0.85f}, 0, SDL_FLIP_NONE,
                  Color{1, 0.6f, 0.2f, 0.7f});
    return b.endFrame(false);
  }
  static std::vector<std::uint32_t> pixels(RenderBackend& b) {
    SDL_Surface* s = b.capture();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                               static_cast<std::ptrdiff_t>(y) * s->pitch);
      std::copy(row, row + s->w, out.begin() + static_cast<std::ptrdiff_t>(y) * s->w);
    }
    SDL_FreeSurface(s);
    return out;
  }
};

TEST_F(ScaledFrameTest, APulseDrawnOnlyWhereItChangedEqualsTheFrameDrawnWhole) {
  auto partial = backend();
  ASSERT_TRUE(frame(*partial, 1.0f));
  for (float grown : {1.013f, 1.027f, 1.04f, 1.05f, 1.037f, 0.99f}) {
    ASSERT_TRUE(frame(*partial, grown));
    EXPECT_LT(partial->lastRedrawnPixels(), kW * kH / 4) << grown << ": drawn whole";
    auto whole = backend();
    whole->setPartialRedraw(false);
    ASSERT_TRUE(frame(*whole, grown));
    auto banded = backend();
    banded->setPartialRedraw(false);
    banded->setDrawThreads(3, 1000);
    ASSERT_TRUE(frame(*banded, grown));
    EXPECT_EQ(pixels(*partial), pixels(*whole)) << grown;
    EXPECT_EQ(pixels(*banded), pixels(*whole)) << grown << ": drawn in bands";
  }
}

// Where SDL's scaled copy and ours place a picture alike (whole pixels; SDL drops fractions of
// positions and sizes), an opaque picture scaled by ours looks like SDL's. (Translucent edges
// differ: SDL mixes colours before weighing them by their alpha, which darkens them.)
TEST_F(ScaledFrameTest, LooksLikeSdlsScaledCopyOnWholePixels) {
  slot = picture(23, 17, "opaque");
  auto draw = [&](bool own) {
    auto b = backend();
    b->setOwnScaling(own);
    b->beginFrame(Color::black());
    b->drawTexture(slot, {0, 0, 23, 17}, {20, 30, 25, 18}, 0, SDL_FLIP_NONE, Color::white());
    b->drawTexture(slot, {0, 0, 23, 17}, {70, 30, 19, 14}, 0, SDL_FLIP_NONE, Color::white());
    b->endFrame(false);
    return pixels(*b);
  };
  const std::vector<std::uint32_t> ours = draw(true), sdl = draw(false);
  int worst = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, largestDifference(ours[i], sdl[i]));
  // SDL weighs neighbours in 7-bit steps, ours in 8-bit ones: on a picture of pure noise that
  // comes to a few levels.
  EXPECT_LE(worst, 3);
}

// A frame drawn again only where it changed must equal the same frame drawn whole: sprites that
// move, change colour, turn, disappear and appear, under an interface with a clipping mask.
class PartialRedrawTest : public UiWorld {
 protected:
  std::filesystem::path dir = vrinko::testing::scratchDir("vrinko_partial");
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::shared_ptr<Sprite> svg(const char* name, const char* body, int w, int h) {
    return writeSvgSprite(dir, name, body, w, h, 64);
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

// A sprite that comes on low in the drawing order shifts every command after it; only what came
// and went is drawn again, not all that follows it, and the frame still equals the whole one.
TEST_F(PartialRedrawTest, ASpriteComingOnMidOrderRedrawsOnlyWhatCameAndWent) {
  makeCamera(2.5f, Color{0.2f, 0.3f, 0.4f, 1});
  auto disc = svg("disc", "<circle cx='32' cy='32' r='30' fill='#e04060' fill-opacity='0.7'/>", 64, 64);
  spriteAt(svg("back", "<rect width='400' height='300' fill='#f0e0c0'/>", 400, 300), {0, 0, 0}, -10)
      ->transform()
      .setLocalScale(1.2f);
  for (int i = 0; i < 4; ++i) spriteAt(disc, {-2.0f + i, 0.8f, 0}, 2 * i);
  SpriteRenderer* leaver = spriteAt(disc, {2, -1, 0}, 9);
  Object* canvas = makeCanvas();
  makeImage("Tray", makeRect("Panel", canvas, {0, -100}, {300, 60}), {0, 0}, {280, 50}, Color{1, 1, 1, 0.5f});
  renderer->setDrawOnDemand(false);
  world.step();
  world.step();

  auto boxArea = [&](const Object& o) {
    const Rect r = renderer->screenRectOf(o);
    return static_cast<long>(std::ceil(r.width) + 3) * static_cast<long>(std::ceil(r.height) + 3);
  };
  const struct {
    const char* what;
    bool alsoLeaves;
  } cases[] = {{"one comes on", false}, {"one comes on while another leaves", true}};
  for (const auto& c : cases) {
    SpriteRenderer* comer = spriteAt(disc, {-1.5f, -1.0f, 0}, 3);  // between the second and third
    long changed = boxArea(comer->object());
    if (c.alsoLeaves) {
      changed += boxArea(leaver->object());
      leaver->object().setActive(false);
    }
    world.step();
    const std::vector<std::uint32_t> partial = renderer->readPixels();
    const long redrawn = renderer->lastRedrawnPixels();
    const std::vector<std::uint32_t> whole = wholeFrame();
    EXPECT_EQ(partial, whole) << c.what;
    // Two boxes may be drawn as one a quarter larger than both (damage.cpp, merge).
    EXPECT_LE(redrawn, changed * 5 / 4) << c.what;
    EXPECT_GT(redrawn, 0) << c.what;
    world.destroy(&comer->object());
    leaver->object().setActive(true);
    world.step();
  }
}

// A popup opening over an unchanged frame (its dim and its panel drawn after everything else)
// is drawn over the pixels already there: only the added draws are drawn, and the frame equals
// the one drawn whole; so does it when the button that opened it changes in the same frame, and
// when it moves and closes again.
TEST_F(PartialRedrawTest, DrawsAddedOnTopOfAnUnchangedFrameGoOverItsPixels) {
  makeCamera(2.5f, Color{0.2f, 0.3f, 0.4f, 1});
  auto disc = svg("disc", "<circle cx='32' cy='32' r='30' fill='#e04060' fill-opacity='0.7'/>", 64, 64);
  spriteAt(svg("back", "<rect width='400' height='300' fill='#f0e0c0'/>", 400, 300), {0, 0, 0}, -10)
      ->transform()
      .setLocalScale(1.2f);
  spriteAt(disc, {-1, 0, 0}, 0)->transform().setRotationZ(20);  // drawn by SDL's renderer
  Object* canvas = makeCanvas();
  Object* masked = makeRect("Masked", canvas, {0, -100}, {200, 60});
  masked->addComponent<Mask>();
  makeImage("Inside", masked, {-80, 0}, {120, 80}, Color{1, 1, 1, 0.5f});
  Image* opener = makeImage("Opener", canvas, {150, 110}, {60, 40}, Color{0.9f, 0.8f, 0.1f, 0.8f});
  Object* popup = makeRect("Popup", canvas, {0, 0}, {kW, kH});
  makeImage("Dim", popup, {0, 0}, {kW, kH}, Color{0, 0, 0, 0.55f});
  Image* panel = makeImage("Panel", popup, {20, 10}, {200, 140}, Color::white());
  panel->sprite = svg("panel", "<rect width='64' height='64' rx='12' fill='#ffffff' fill-opacity='0.8'/>", 64, 64);
  makeImage("Button", popup, {60, 30}, {50, 30}, Color{0.2f, 0.6f, 0.3f, 0.9f});
  popup->setActive(false);
  renderer->setDrawOnDemand(false);
  world.step();
  world.step();

  const struct {
    const char* what;
    bool openerChanges;
  } cases[] = {{"opening", false}, {"opening as its button lets go", true}};
  for (const auto& c : cases) {
    popup->setActive(true);
    if (c.openerChanges) opener->color = Color{0.6f, 0.5f, 0.1f, 0.8f};
    world.step();
    const int draws = renderer->lastDrawCount();
    if (!c.openerChanges) {
      EXPECT_EQ(draws, 3) << "more than the popup's three draws were drawn again";
    }
    const std::vector<std::uint32_t> partial = renderer->readPixels();
    EXPECT_EQ(partial, wholeFrame()) << c.what;

    // The panel moves: drawn again where it was and where it is, under the dim too; then it closes.
    panel->rectTransform()->anchoredPosition = {-40, -20};
    world.step();
    EXPECT_EQ(renderer->readPixels(), wholeFrame()) << c.what << ", moving over the dim";
    popup->setActive(false);
    panel->rectTransform()->anchoredPosition = {20, 10};
    world.step();
    EXPECT_EQ(renderer->readPixels(), wholeFrame()) << c.what << ", closing";
  }
}

}  // namespace
}  // namespace vrinko::testing
