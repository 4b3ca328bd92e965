// Flat SVG documents (one colour from edge to edge) are known from their text and drawn as a
// fill without rasterising; the recogniser takes only what it is sure of, and what it takes has
// the very pixels the rasteriser would have given, at any size.
#include <gtest/gtest.h>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "render/src/flat_svg.h"
#include "render/src/texture_cache.h"
#include "scratch_dir.h"

namespace vrinko::testing {
namespace {

using render::flatSvgColour;

// Width, height and view box agree at 16, so one user unit is one pixel and a 16 x 16 rect covers
// everything. Cases about the head itself, or about other sizes, hand doc() a head of their own.
constexpr const char* kHead = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>";

// Nothing is put between head, body and closing tag, so a case differs from a flat document only
// by what its body or head says. The "cut short" case joins its text by hand because this would
// close the document.
std::string doc(const std::string& body, const char* head = kHead) { return std::string(head) + body + "</svg>"; }

// The document rasterised by librsvg at w x h, as the cache does: premultiplied ARGB.
std::vector<std::uint32_t> rasterise(const std::string& svg, int w, int h) {
  // Starts as transparent black, so a pixel the drawing misses cannot pass for an opaque colour.
  // The cairo surface below draws straight into this memory, so the vector must neither be resized
  // nor go away while the surface lives.
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
  GError* err = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), static_cast<gsize>(svg.size()), &err);
  // ADD_FAILURE marks the test failed without returning, which a function with a return value
  // needs (the ASSERT macros return void). The pixels handed back are still transparent, so a
  // comparison with an opaque colour fails too.
  if (!handle) {
    if (err) g_error_free(err);
    ADD_FAILURE() << "librsvg cannot read " << svg;
    return px;
  }
  gdouble iw = 0, ih = 0;
  // The scale below divides by this size, so a document passed in must state its width and height
  // in units that resolve to pixels.
  rsvg_handle_get_intrinsic_size_in_pixels(handle, &iw, &ih);
  // The stride of w * 4 bytes leaves no padding between rows, matching the vector's layout. ARGB32
  // is stored as native-endian 32-bit words, so a pixel reads as 0xAARRGGBB whatever the machine's
  // byte order.
  cairo_surface_t* cs = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                            CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(cs);
  // Each axis has its own scale, so the picture is stretched to the target and not letterboxed: a
  // 16 x 16 document at 1000 x 7 is scaled by 62.5 and 0.4375. The viewport stays in the
  // document's own size, because the scale is already in the context.
  cairo_scale(cr, w / iw, h / ih);
  const RsvgRectangle viewport{0, 0, iw, ih};
  EXPECT_TRUE(rsvg_handle_render_document(handle, cr, &viewport, nullptr));
  cairo_destroy(cr);
  // Cairo may hold back drawing until a flush, so this comes before the pixels are read by the
  // caller.
  cairo_surface_flush(cs);
  cairo_surface_destroy(cs);
  g_object_unref(handle);
  return px;
}

// An empty vector counts as unequal, so a raster that yielded no pixels cannot pass by having
// nothing to compare.
bool allEqual(const std::vector<std::uint32_t>& px, std::uint32_t colour) {
  for (std::uint32_t p : px)
    if (p != colour) return false;
  return !px.empty();
}

struct FlatCase {
  const char* name;
  std::string svg;
  std::optional<std::uint32_t> colour;  // nothing: rasterised as any picture
};

// Built once, on the first call, and shared by the tests. The cache test takes the first entry as
// its white picture, so that entry must stay in front.
const std::vector<FlatCase>& cases() {
  static const std::vector<FlatCase> all = {
      // One rectangle covering the view box with a solid fill: flat.
      {"the interface's white",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
       "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#ffffff\"/>\n</svg>\n",
       0xFFFFFFFFu},
      {"a black panel",
       doc("<rect x='0' y='0' width='1920' height='1080' fill='#000000'/>",
           "<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080' viewBox='0 0 1920 1080'>"),
       0xFF000000u},
      {"short hex, no corner, prolog",
       "<?xml version='1.0' encoding='UTF-8'?>\n" + doc("<rect width='16' height='16' fill='#a3C'/>"), 0xFFAA33CCu},
      {"no view box, sizes in px",
       doc("<rect width='16px' height='16' fill='#102030'/>",
           "<svg xmlns='http://www.w3.org/2000/svg' width='16px' height='16' version='1.1'>"),
       0xFF102030u},
      {"fractional size, commas in the view box",
       doc("<rect width='12.5' height='40' fill='#808080' />",
           "<svg xmlns='http://www.w3.org/2000/svg' width='12.5' height='40' viewBox='0,0,12.5,40'>"),
       0xFF808080u},
      // Near misses: each is drawn by the rasteriser.
      {"a rect one pixel short", doc("<rect width='15' height='16' fill='#ffffff'/>"), std::nullopt},
      {"a rect moved by one", doc("<rect x='1' width='16' height='16' fill='#ffffff'/>"), std::nullopt},
      {"with a stroke", doc("<rect width='16' height='16' fill='#ffffff' stroke='#000000'/>"), std::nullopt},
      {"with opacity", doc("<rect width='16' height='16' fill='#ffffff' opacity='0.5'/>"), std::nullopt},
      {"with fill opacity", doc("<rect width='16' height='16' fill='#ffffff' fill-opacity='0.5'/>"), std::nullopt},
      {"two rects", doc("<rect width='16' height='16' fill='#ffffff'/><rect width='8' height='8' fill='#ff0000'/>"),
       std::nullopt},
      {"a gradient",
       doc("<defs><linearGradient id='g'><stop offset='0' stop-color='#fff'/></linearGradient></defs>"
           "<rect width='16' height='16' fill='url(#g)'/>"),
       std::nullopt},
      {"a gradient by url alone", doc("<rect width='16' height='16' fill='url(#g)'/>"), std::nullopt},
      {"rounded corners", doc("<rect width='16' height='16' rx='2' fill='#ffffff'/>"), std::nullopt},
      {"a transform", doc("<rect width='16' height='16' fill='#ffffff' transform='scale(0.5)'/>"), std::nullopt},
      {"a style", doc("<rect width='16' height='16' style='fill:#ff0000'/>"), std::nullopt},
      {"a named colour", doc("<rect width='16' height='16' fill='white'/>"), std::nullopt},
      {"no fill (black by default)", doc("<rect width='16' height='16'/>"), std::nullopt},
      {"a group around it", doc("<g><rect width='16' height='16' fill='#ffffff'/></g>"), std::nullopt},
      {"a comment", doc("<!-- dim --><rect width='16' height='16' fill='#ffffff'/>"), std::nullopt},
      {"an entity", doc("<rect width='16' height='16' fill='#ffffff'/>&#32;"), std::nullopt},
      {"another view box",
       doc("<rect width='16' height='16' fill='#ffffff'/>",
           "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 32 32'>"),
       std::nullopt},
      {"letterboxed by its aspect",
       doc("<rect width='16' height='16' fill='#ffffff'/>",
           "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='16' viewBox='0 0 16 16'>"),
       std::nullopt},
      {"an aspect rule",
       doc("<rect width='16' height='16' fill='#ffffff'/>",
           "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' preserveAspectRatio='none'>"),
       std::nullopt},
      {"no SVG namespace", doc("<rect width='16' height='16' fill='#ffffff'/>", "<svg width='16' height='16'>"),
       std::nullopt},
      {"sizes in other units",
       doc("<rect width='16' height='16' fill='#ffffff'/>",
           "<svg xmlns='http://www.w3.org/2000/svg' width='16mm' height='16mm'>"),
       std::nullopt},
      {"a clip", doc("<rect width='16' height='16' fill='#ffffff' clip-path='url(#c)'/>"), std::nullopt},
      {"a filter", doc("<rect width='16' height='16' fill='#ffffff' filter='url(#f)'/>"), std::nullopt},
      {"text after the document", doc("<rect width='16' height='16' fill='#ffffff'/>") + "<svg/>", std::nullopt},
      {"a repeated attribute", doc("<rect width='16' width='8' height='16' fill='#ffffff'/>"), std::nullopt},
      {"cut short", std::string(kHead) + "<rect width='16' height='16' fill='#ffffff'/>", std::nullopt},
  };
  return all;
}

// Comparing optionals checks both directions at once: a near miss must give no colour at all, and
// a flat document must give exactly the expected one.
TEST(FlatSvg, OnlyOneOpaqueRectangleCoveringTheViewBoxIsFlat) {
  for (const FlatCase& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(flatSvgColour(c.svg), c.colour);
  }
}

TEST(FlatSvg, WhatIsTakenForFlatRastersToThatColourAtAnySize) {
  // Odd sizes, a stretched one and a single pixel: cairo covers every pixel fully.
  const struct { int w, h; } sizes[] = {{1, 1}, {3, 2}, {33, 17}, {1000, 7}};
  for (const FlatCase& c : cases()) {
    // Near misses carry no colour to compare with, so only the flat cases are rasterised.
    if (!c.colour) continue;
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      EXPECT_TRUE(allEqual(rasterise(c.svg, size.w, size.h), *c.colour));
    }
  }
  // Every level of every channel comes out of the rasteriser unchanged.
  for (int level = 0; level < 256; ++level) {
    char fill[8];
    // At level 200 this gives #c83778: 200, then 255 - 200 = 55, then 1400 & 0xFF = 120. Since 7
    // is odd, level * 7 modulo 256 takes each value once, so 256 documents bring every level to
    // each channel, mostly with the three channels differing. Seven characters and the terminator
    // fill the buffer exactly.
    std::snprintf(fill, sizeof fill, "#%02x%02x%02x", level, 255 - level, (level * 7) & 0xFF);
    const std::string svg = doc(std::string("<rect width='16' height='16' fill='") + fill + "'/>");
    const std::optional<std::uint32_t> colour = flatSvgColour(svg);
    // Fatal, because the colour is dereferenced on the next line.
    ASSERT_TRUE(colour) << fill;
    EXPECT_TRUE(allEqual(rasterise(svg, 3, 2), *colour)) << fill;
  }
}

// Sprites are loaded from a path, so each test's SVG text goes through a real file in a scratch
// directory, removed again afterwards.
class FlatSvgInTheCache : public ::testing::Test {
 protected:
  std::filesystem::path dir = scratchDir("vrinko_flat_svg");
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::shared_ptr<Sprite> load(const char* name, const std::string& svg) {
    const auto file = dir / (std::string(name) + ".svg");
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the sprite is loaded from it.
    std::ofstream(file) << svg;
    return Sprite::load(file);
  }
};

TEST_F(FlatSvgInTheCache, AFlatPictureDrawnFullScreenIsAFillOfTheRastersColourWithNoRaster) {
  const std::string white = cases()[0].svg;
  const auto sprite = load("white", white);
  ASSERT_NE(sprite, nullptr);
  TextureCache cache;
  const SpriteTexture big = cache.sprite(*sprite, {1920, 1080});
  ASSERT_TRUE(big.picture);
  EXPECT_EQ(cache.rasterisations(), 0);
  // Checked with no call to finish() before it: a flat picture is complete as soon as the cache
  // returns it.
  EXPECT_FALSE(big.picture->pending);
  EXPECT_EQ(big.picture->width, 1920);
  EXPECT_EQ(big.picture->height, 1080);
  EXPECT_TRUE(big.picture->opaque);
  // The reference comes from this file's own rasteriser, outside the cache, so it does not add to
  // the cache's count.
  const std::vector<std::uint32_t> raster = rasterise(white, 1920, 1080);
  ASSERT_TRUE(big.picture->flat);
  EXPECT_TRUE(allEqual(raster, *big.picture->flat));
  // SDL's copy (rotated and triangle draws) is made from the same pixels.
  EXPECT_EQ(big.picture->withPixels(), raster);

  // A near miss goes to the rasteriser.
  const auto shortOne = load("short", doc("<rect width='15' height='16' fill='#ffffff'/>"));
  ASSERT_NE(shortOne, nullptr);
  const SpriteTexture drawn = cache.sprite(*shortOne, {160, 160});
  ASSERT_TRUE(drawn.picture);
  // The count is for the whole cache, so 1 means this picture alone was rasterised and the white
  // one still added nothing.
  EXPECT_EQ(cache.rasterisations(), 1);
  // Waits for the raster to be done, so the flat colour is looked at on a finished picture and not
  // on one still being made.
  cache.finish({drawn.picture.get()});
  EXPECT_FALSE(drawn.picture->flat);
}

}  // namespace
}  // namespace vrinko::testing
