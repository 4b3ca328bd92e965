// Pixels of frames drawn offscreen: sprites where the camera puts them, drawing order, bold text,
// image fills, canvas group alpha, and a PNG written to disk.
#include <cairo.h>
#include <gtest/gtest.h>

#include "scratch_dir.h"

#include <filesystem>
#include <fstream>

#include "engine/ui/ui_fixture.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/ui/layout.h"

namespace vrinko::testing {
namespace {

// Draws small scenes offscreen and checks the result against plain colours, by single pixels, by
// the columns that hold ink or by counting pixels in a rectangle. The tests build a scene from a
// camera with sprites or from a canvas with UI elements, then read it through frame(); the last
// one writes a PNG and reads it back with Cairo. Pixels taken earlier don't follow later changes
// to a component, so a new frame is taken after each change. Sprite pictures are SVG files written
// into a scratch folder, which has to exist before the first one is made.
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0x000000, kWhite = 0xFFFFFF;

// Both ends are inclusive, so last - first is one less than the number of columns; this cancels
// out when two spans are compared.
struct Span {
  int first, last;
};

class ScreenshotTest : public UiWorld {
 protected:
  std::filesystem::path dir = vrinko::testing::scratchDir("vrinko_render");
  void SetUp() override {
    UiWorld::SetUp();
    // An output file stream doesn't create missing folders, so without this the pictures could not
    // be written.
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A 64x64 SVG square of one colour.
  std::shared_ptr<Sprite> squareSvg(const char* name, const char* fill) {
    const auto file = dir / (std::string(name) + ".svg");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // load below reads the file.
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
                        << "<rect width='64' height='64' fill='" << fill << "'/></svg>";
    auto s = Sprite::load(file);
    // GoogleTest's ASSERT macros work only in functions returning void, so a failed load ends the
    // test with an exception.
    if (!s) throw std::runtime_error("cannot load the test picture");
    s->pixelsPerUnit = 64;  // one unit wide
    return s;
  }
  SpriteRenderer* spriteAt(const char* name, std::shared_ptr<Sprite> s, Vec3 pos, int order) {
    Object* o = world.createObject(name);
    o->transform().setPosition(pos);
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sprite = std::move(s);
    sr->sortingOrder = order;
    return sr;
  }
  // Columns [first, last] with any pixel unlike the background in rows y0..y1.
  Span inkColumns(const std::vector<std::uint32_t>& px, int y0, int y1, std::uint32_t background) {
    // Start values outside the screen: if no pixel differs, the result is {kW, -1}, with first
    // greater than last.
    int first = kW, last = -1;
    for (int y = y0; y <= y1; ++y)
      for (int x = 0; x < kW; ++x)
        if (pixel(px, x, y) != background) { first = std::min(first, x); last = std::max(last, x); }
    return {first, last};
  }
  int countPixels(const std::vector<std::uint32_t>& px, Rect r, std::uint32_t colour) {
    int n = 0;
    // Right and bottom edges are excluded: x = 201 with width 99 counts columns 201 to 299.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) n += pixel(px, x, y) == colour;
    return n;
  }
};

TEST_F(ScreenshotTest, ASpriteOfAKnownColourIsDrawnWhereTheCameraSeesIt) {
  makeCamera(1.5f, Color::black());  // 100 px per unit on the 300 px high screen
  spriteAt("Red", squareSvg("red", "#ff0000"), {1, 0.5f, 0}, 0);
  const auto px = frame();
  // World (1, 0.5) -> screen (300, 100); the sprite is 100 px square around it.
  EXPECT_EQ(pixel(px, 300, 100), kRed);
  // The square covers about 250 to 350 across and 50 to 150 down. The probes lie 5 or 6 px from
  // its edges, so smoothing at the border can't change them.
  EXPECT_EQ(pixel(px, 255, 55), kRed);
  EXPECT_EQ(pixel(px, 344, 144), kRed);
  EXPECT_EQ(pixel(px, 245, 100), kBlack);
  EXPECT_EQ(pixel(px, 355, 100), kBlack);
  EXPECT_EQ(pixel(px, 300, 155), kBlack);
  // The screen centre, which the sprite would cover if its position were ignored.
  EXPECT_EQ(pixel(px, 200, 150), kBlack);
}

TEST_F(ScreenshotTest, DrawingOrderComesBeforeHierarchyAndVisibilityIsTheEnabledFlag) {
  makeCamera(1.5f);
  SpriteRenderer* blue = spriteAt("Blue", squareSvg("blue", "#0000ff"), {0, 0, 0}, 1);
  SpriteRenderer* red = spriteAt("Red", squareSvg("red", "#ff0000"), {0.3f, 0, 0}, 0);  // later, but lower order
  auto px = frame();
  // Blue spans columns 150 to 250 and red 180 to 280, so 220 lies in both and 270 in red alone.
  EXPECT_EQ(pixel(px, 220, 150), kBlue);  // overlap: the higher order wins
  EXPECT_EQ(pixel(px, 270, 150), kRed);
  red->sortingOrder = 1;  // same order: the later object draws on top
  px = frame();
  EXPECT_EQ(pixel(px, 220, 150), kRed);
  red->setEnabled(false);
  // The product is opaque black. With red disabled, column 200 shows only the blue sprite, and an
  // ignored tint would leave it blue.
  blue->color = Color{1, 1, 1, 1} * Color{0, 0, 0, 1};  // tinted black
  px = frame();
  EXPECT_EQ(pixel(px, 270, 150), kBlack);
  EXPECT_EQ(pixel(px, 200, 150), kBlack);
}

TEST_F(ScreenshotTest, BoldTextIsWiderThanTheSamePlainText) {
  Object* canvas = makeCanvas();
  Object* label = makeRect("Label", canvas, {0, 0}, {380, 60});
  auto* text = label->addComponent<Text>();
  text->text = "Recording 00:42";
  text->fontSize = 32;
  text->alignment = TextAnchor::MiddleLeft;
  const auto plain = inkColumns(frame(), 120, 180, kBlack);
  text->text = "<b>Recording 00:42</b>";
  const auto bold = inkColumns(frame(), 120, 180, kBlack);
  ASSERT_LT(plain.first, plain.last) << "no text drawn";
  // Guards the width comparisons: a frame without text gives an inverted span, and two of those
  // would have equal widths.
  EXPECT_GT(bold.last - bold.first, plain.last - plain.first + 4);
  // The tags themselves are not drawn: the same text without tags is as wide as the plain one.
  text->text = "Recording <b></b>00:42";
  const auto untagged = inkColumns(frame(), 120, 180, kBlack);
  EXPECT_EQ(untagged.last - untagged.first, plain.last - plain.first);
}

struct FillCase {
  const char* what;
  FillMethod method;
  FillOrigin origin;
  Rect litHalf, darkHalf;  // screen pixels inside the 200x100 image at (100, 100)
};

TEST_F(ScreenshotTest, AFillOfOneHalfCoversHalfTheImage) {
  // Screen y grows downwards, so the bottom half starts at y = 150. The radial rectangles leave
  // out columns 199 and 200, where the edge of the fill runs.
  const FillCase cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, FillOrigin::Start, {100, 100, 100, 100}, {200, 100, 100, 100}},
      {"horizontal from the right", FillMethod::Horizontal, FillOrigin::End, {200, 100, 100, 100}, {100, 100, 100, 100}},
      {"vertical from the bottom", FillMethod::Vertical, FillOrigin::Start, {100, 150, 200, 50}, {100, 100, 200, 50}},
      {"radial from the top, clockwise", FillMethod::Radial360, FillOrigin::Start, {201, 100, 99, 100}, {100, 100, 99, 100}},
  };
  Object* canvas = makeCanvas();
  Image* img = makeImage("Bar", canvas, {0, 0}, {200, 100}, Color::white());
  img->type = ImageType::Filled;
  img->fillAmount = 0.5f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    const auto px = frame();
    const int lit = countPixels(px, c.litHalf, kWhite), dark = countPixels(px, c.darkHalf, kBlack);
    // One area serves both counts because the two halves of a case are the same size.
    const int area = static_cast<int>(c.litHalf.width * c.litHalf.height);
    // Up to 3 % may differ, for blended pixels along the edge: 9700 of 10000 must match, or 9603
    // of 9900 in the radial case.
    EXPECT_GE(lit, area * 97 / 100);
    EXPECT_GE(dark, area * 97 / 100);
  }
}

TEST_F(ScreenshotTest, CanvasGroupAlphaFadesItsDescendantsAndMasksClipThem) {
  Object* canvas = makeCanvas();
  Object* panel = makeRect("Panel", canvas, {0, 0}, {100, 100});
  auto* mask = panel->addComponent<Mask>();
  mask->showMaskGraphic = false;
  panel->addComponent<Image>();
  auto* group = panel->addComponent<CanvasGroup>();
  // Spans columns 50 to 350, while the panel ends at 250: column 260 is inside this image but
  // outside the mask.
  Image* wide = makeImage("Wide", panel, {0, 0}, {300, 40}, Color::white());
  auto px = frame();
  EXPECT_EQ(pixel(px, 200, 150), kWhite);
  EXPECT_EQ(pixel(px, 260, 150), kBlack) << "drawn outside the mask";
  wide->maskable = false;
  px = frame();
  EXPECT_EQ(pixel(px, 260, 150), kWhite);
  group->alpha = 0.5f;
  px = frame();
  const std::uint32_t half = pixel(px, 200, 150);
  // White at half alpha over black is 127.5 a channel. The group sits on the panel and the pixel
  // belongs to its child, so this also shows that alpha is passed down.
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 128, 3);
}

TEST_F(ScreenshotTest, AScreenshotIsAPngOfTheFrame) {
  Object* canvas = makeCanvas();
  makeImage("Block", canvas, {-100, 0}, {100, 100}, Color{1, 0, 0, 1});
  world.step();
  const auto file = dir / "shot.png";
  ASSERT_TRUE(renderer->screenshot(file.string()));
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  // Cairo returns a surface object even when reading fails, so the status is what tells whether
  // there are pixels to look at.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), kW);
  EXPECT_EQ(cairo_image_surface_get_height(png), kH);
  const auto* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  // Rows are found by the stride, in bytes, since Cairo may pad them. The mask drops the top byte,
  // which holds alpha or is unused, to leave a colour comparable with kRed.
  auto at = [&](int x, int y) { return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu; };
  EXPECT_EQ(at(100, 150), kRed);
  EXPECT_EQ(at(300, 150), kBlack);
  cairo_surface_destroy(png);
  // The folder is never created, so the write must be reported as failed.
  EXPECT_FALSE(renderer->screenshot((dir / "no_such_dir" / "shot.png").string()));
}

}  // namespace
}  // namespace vrinko::testing
