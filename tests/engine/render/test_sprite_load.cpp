// Loading SVG sprites: a root that states its pixel size gives the size at once and the document
// is parsed only when first drawn; any other root is parsed at load, as librsvg sizes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vrinko/core/log.h"
#include "vrinko/render/sprite.h"

namespace vrinko {
namespace {

namespace fs = std::filesystem;

// Each test gets a directory named after the process id, so test processes running side by side
// don't write over each other's files. TearDown removes it with everything in it, and the next
// SetUp creates it again.
class SpriteLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vrinko_sprite_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path f = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement; the
    // file is complete before its path reaches Sprite::load.
    std::ofstream(f) << text;
    return f;
  }
  fs::path dir_;
};

struct SvgCase {
  const char* what;
  const char* text;
  float width, height;
  bool parsedAtLoad;
};

// SpriteLoadTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SvgSizeTest : public SpriteLoadTest, public ::testing::WithParamInterface<SvgCase> {};

TEST_P(SvgSizeTest, SizeIsKnownAtLoadAndTheDocumentWhenDrawn) {
  const SvgCase c = GetParam();
  Log::beginCapture();
  auto s = Sprite::load(write("pic.svg", c.text), "art/pic.svg");
  Log::endCapture();
  ASSERT_NE(s, nullptr) << c.what;
  EXPECT_EQ(s->source, Sprite::Source::Svg);
  EXPECT_EQ(s->name, "pic");
  // Millimetres don't convert to a round number: 10 / 25.4 * 90 = 35.43307, while the table says
  // 35.433. The tolerance of 0.01 absorbs that.
  EXPECT_NEAR(s->textureSize.x, c.width, 0.01) << c.what;
  EXPECT_NEAR(s->textureSize.y, c.height, 0.01) << c.what;
  EXPECT_EQ(s->rect.width, s->textureSize.x);
  EXPECT_EQ(s->rect.height, s->textureSize.y);
  // Must come before get(), which parses a document that is still pending; after it parsed() is
  // true for every case and would tell nothing about the load.
  EXPECT_EQ(s->decoded.parsed(), c.parsedAtLoad) << c.what;
  EXPECT_NE(s->decoded.get(), nullptr) << c.what;
  EXPECT_TRUE(s->decoded.parsed());
}

INSTANTIATE_TEST_SUITE_P(
    Roots, SvgSizeTest,
    ::testing::Values(
        SvgCase{"pixels", "<svg xmlns='http://www.w3.org/2000/svg' width=\"256\" height=\"384\" viewBox=\"0 0 256 384\">"
                          "<rect width='10' height='10'/></svg>", 256, 384, false},
        SvgCase{"prolog, comment, px and fractions",
                "<?xml version='1.0'?>\n<!-- drawn by hand -->\n<svg\n  xmlns='http://www.w3.org/2000/svg'\n"
                "  width = '12.5px' height='40'><rect width='10' height='10'/></svg>", 12.5f, 40, false},
        SvgCase{"other attributes ending in width",
                "<svg xmlns='http://www.w3.org/2000/svg' stroke-width='3' width='30' height='20'>"
                "<rect width='10' height='10'/></svg>", 30, 20, false},
        // 10 mm at librsvg's default 90 dots an inch.
        SvgCase{"millimetres: librsvg converts", "<svg xmlns='http://www.w3.org/2000/svg' width='10mm' height='20mm'>"
                                                 "<rect width='10' height='10'/></svg>", 35.433f, 70.866f, true},
        SvgCase{"no size: the default square", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 50 50'>"
                                               "<rect width='10' height='10'/></svg>", 128, 128, true}));

// The root tag is complete, so load succeeds with a size of 64, though the text breaks off inside
// the rect element.
TEST_F(SpriteLoadTest, BrokenDocumentBehindAGoodRootFailsWhenFirstDrawnAndLogsOnce) {
  auto s = Sprite::load(write("broken.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'><rect"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->textureSize.x, 64);
  // Capture starts after the load, so the single line counted below comes from the two looks at
  // decoded: the first fails and logs, the second must stay silent.
  Log::beginCapture();
  EXPECT_EQ(s->decoded.get(), nullptr);
  EXPECT_FALSE(s->decoded);
  const auto lines = Log::endCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("broken.svg"), std::string::npos) << lines[0].text;
}

// Here the root tag itself breaks off before height has a value. A file that doesn't exist gives
// the same null result.
TEST_F(SpriteLoadTest, BrokenRootIsRefusedAtLoad) {
  Log::beginCapture();
  EXPECT_EQ(Sprite::load(write("bad.svg", "<svg width='64' height=")), nullptr);
  EXPECT_EQ(Sprite::load(dir_ / "missing.svg"), nullptr);
  Log::endCapture();
}

}  // namespace
}  // namespace vrinko
