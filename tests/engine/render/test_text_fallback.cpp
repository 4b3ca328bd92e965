// Text whose characters the interface font lacks (emoji in a recording's name) is drawn with a
// font that has them, glyph by glyph, instead of the missing-glyph box.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/src/picture.h"
#include "render/src/texture_cache.h"

namespace vrinko::testing {
namespace {

class TextFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
  }
  TextStyle style() const {
    TextStyle s;
    s.pixelSize = 40;
    s.color = Color::white();
    return s;
  }
  // Pixels whose colour is neither the text's white nor a shade of it: colour glyphs.
  static int colouredPixels(const render::Picture& p) {
    int n = 0;
    for (std::uint32_t px : p.pixels) {
      const int a = static_cast<int>(px >> 24), r = static_cast<int>((px >> 16) & 0xFF),
                g = static_cast<int>((px >> 8) & 0xFF), b = static_cast<int>(px & 0xFF);
      if (a > 128 && (std::abs(r - g) > 40 || std::abs(g - b) > 40 || std::abs(r - b) > 40)) ++n;
    }
    return n;
  }
};

struct GlyphCase {
  const char* what;
  const char* text;
  const char* withoutEmoji;  // the same line with its emoji left out
};

// Each emoji is drawn in colour beside the latin letters, not as the box the font draws for a
// glyph it lacks, and the line keeps the height of the interface font: the colour font's fixed
// size glyphs are scaled down to the line, so an emoji is about as wide as the line is high.
TEST_F(TextFallback, EmojiAreDrawnFromAFontThatHasThem) {
  const GlyphCase cases[] = {
      {"a face", "Beat \xF0\x9F\x98\x80", "Beat "},                                   // U+1F600
      {"a guitar", "\xF0\x9F\x8E\xB8 loop", " loop"},                                 // U+1F3B8
      {"fire between words", "hot \xF0\x9F\x94\xA5 beat", "hot  beat"},               // U+1F525
      {"a heart with its emoji selector", "love \xE2\x9D\xA4\xEF\xB8\x8F", "love "},  // U+2764 U+FE0F
  };
  TextureCache cache;
  const TextTexture plain = cache.text("Beat", style());
  ASSERT_GT(plain.height, 0);
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TextTexture t = cache.text(c.text, style());
    ASSERT_TRUE(t.picture);
    EXPECT_GT(colouredPixels(*t.picture), 100) << "the emoji is in colour, not a white box";
    EXPECT_EQ(t.height, plain.height) << "one line of the interface font";
    const int rest = cache.text(c.withoutEmoji, style()).width;
    EXPECT_GT(t.width, rest) << "the emoji takes room";
    EXPECT_LE(t.width, rest + plain.lineHeight * 3 / 2) << "the emoji is scaled to the line";
  }
  const TextTexture latin = cache.text("Beat loop", style());
  ASSERT_TRUE(latin.picture);
  EXPECT_EQ(colouredPixels(*latin.picture), 0) << "plain text stays in its own colour";
}

}  // namespace
}  // namespace vrinko::testing
