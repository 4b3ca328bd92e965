// The generated picture library: every picture the scenes ask for exists under the fixed naming
// scheme, parses, has the canvas size its family promises, draws something, and the looks,
// frame keys and states really are different pictures.
#include <cairo.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/animation/performer_frame_keys.h"

namespace {

namespace fs = std::filesystem;

// Renders generated SVG pictures with librsvg and Cairo and judges them by their pixels. The path
// helpers and name lists build paths relative to kArt, load() turns such a path into a size and a
// straight-alpha raster, and small measuring functions reduce rasters to numbers that the tests
// hold against thresholds. families() is the table behind the parameterised suite, one entry per
// group of pictures with a common canvas. overflowPast() does its own reading and rendering,
// because it has to edit the SVG text before librsvg parses it.
const std::string kArt = std::string(VRINKO_GENERATED_DIR) + "/art/";

// Every identity in the performer table has its pictures, the black one included.
const std::vector<std::string>& kIdentities = vrinko::game::performerIdentities();
const std::vector<std::string> kLooks = {"cute", "horror"};
// "idle" must stay first: the frame key test takes it as the reference and compares the keys from
// index 1 on with it.
const std::vector<std::string> kKeys = {"idle", "mouth_open", "mouth_wide", "lean_left", "lean_right", "blink", "muted"};
// Names the backgrounds, one per look; it holds "generic" on top of the ten names in kAllModes,
// which has a background but no picture under modes/.
const std::vector<std::string> kStageModes = {"Original", "Zindle", "Kelv3",  "Drema",  "Pupsa", "Snorvel",
                                             "Mullox",   "Fradel", "Kelv5", "Trebbo", "generic"};
const std::vector<std::string> kAllModes = {"Original", "Zindle", "Kelv3",  "Drema", "Pupsa",
                                            "Snorvel",  "Mullox", "Fradel", "Kelv5", "Trebbo"};

// Red, horror and blink give "performers/Red_horror_blink.svg".
std::string performer(const std::string& id, const std::string& look, const std::string& key) {
  return "performers/" + id + "_" + look + "_" + key + ".svg";
}
std::string icon(const std::string& id, const std::string& look, const std::string& state) {
  return "icons/icon_" + id + "_" + look + "_" + state + ".svg";
}

// A picture rasterised to straight-alpha RGBA bytes.
struct Raster {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // No bounds check: x and y must lie inside the raster. Rows are packed without padding, so in a
  // raster 48 wide pixel (2, 1) starts at byte (1 * 48 + 2) * 4 = 200; index 3 of the result is
  // its alpha.
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

struct Loaded {
  // Becomes true only when rendering reports success; a file that does not parse or has no
  // positive pixel size leaves it false and the raster empty.
  bool ok = false;
  double width = 0, height = 0;  // intrinsic size in pixels
  Raster raster;
};

// Loads `relative` and draws it at `rasterWidth` pixels wide.
Loaded load(const std::string& relative, int rasterWidth) {
  Loaded out;
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file((kArt + relative).c_str(), &error);
  if (handle == nullptr) {
    if (error != nullptr) g_error_free(error);
    return out;
  }
  gdouble w = 0, h = 0;
  // The size must be positive because the raster height below divides by w.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0 && h > 0) {
    out.width = w;
    out.height = h;
    // The height follows the picture's proportions: 256 x 384 at 48 wide gives 72 rows, and the
    // 1920 x 220 tray gives 5.5, rounded to 6. The lower bound of 1 keeps a very flat picture from
    // ending up with no rows.
    const int rw = rasterWidth, rh = std::max(1, static_cast<int>(std::lround(rasterWidth * h / w)));
    // A new image surface starts fully transparent, so what the picture leaves undrawn reads back
    // as alpha 0.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rw, rh);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(rw), static_cast<double>(rh)};
    out.ok = rsvg_handle_render_document(handle, cr, &viewport, &error) != 0;
    if (error != nullptr) g_error_free(error);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo may pad its rows, so the source is addressed by stride while the copy is packed.
    const int stride = cairo_image_surface_get_stride(surface);
    out.raster.width = rw;
    out.raster.height = rh;
    out.raster.rgba.resize(static_cast<size_t>(rw) * rh * 4);
    for (int y = 0; y < rh; ++y) {
      for (int x = 0; x < rw; ++x) {
        uint32_t p = 0;
        // ARGB32 is a 32-bit value in native byte order with alpha in the top byte; reading it
        // whole lets the shifts below work on either endianness.
        std::memcpy(&p, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
        const uint8_t a = p >> 24;
        uint8_t* o = &out.raster.rgba[(static_cast<size_t>(y) * rw + x) * 4];
        // Cairo stores colour multiplied by alpha, and this divides it out again with rounding: a
        // stored 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 holds no colour and
        // would divide by zero, so it gives 0.
        auto unpremultiply = [a](uint32_t c) { return static_cast<uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a); };
        o[0] = unpremultiply((p >> 16) & 0xff);
        o[1] = unpremultiply((p >> 8) & 0xff);
        o[2] = unpremultiply(p & 0xff);
        o[3] = a;
      }
    }
    // The surface owns the pixel memory, so it may go only after the copy is finished.
    cairo_surface_destroy(surface);
  }
  g_object_unref(handle);
  return out;
}

// Share of pixels with alpha above 16 of 255, so half-transparent ones count too and the faintest
// edges do not. The raster must not be empty; the family test asserts that rendering worked before
// it asks.
double coverage(const Raster& r) {
  size_t opaque = 0;
  for (size_t i = 3; i < r.rgba.size(); i += 4) opaque += r.rgba[i] > 16 ? 1 : 0;
  return static_cast<double>(opaque) / (r.rgba.size() / 4);
}

// Mean absolute difference of premultiplied colour, 0..255.
double difference(const Raster& a, const Raster& b) {
  // Rasters of unequal size have no matching pixels and count as the top of the scale; the empty
  // check also keeps the final division from being by zero.
  if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    // Colour is weighted by its alpha so that the colour bytes of see-through pixels do not count
    // as a difference.
    for (int c = 0; c < 3; ++c) sum += std::fabs(a.rgba[i + c] * a.rgba[i + 3] / 255.0 - b.rgba[i + c] * b.rgba[i + 3] / 255.0);
    sum += std::fabs(a.rgba[i + 3] - b.rgba[i + 3]);
  }
  // Alpha is averaged as a fourth channel. If every pixel is opaque red in one raster and
  // transparent in the other, each adds 255 for red and 255 for alpha, and the result is 510 / 4 =
  // 127.5.
  return sum / (a.rgba.size());
}

// Averages (max - min) / max over the pixels that are at least half opaque: (200, 100, 100) gives
// 0.5 and any grey gives 0. A raster without such pixels gives 0.
double meanSaturation(const Raster& r) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < r.rgba.size(); i += 4) {
    if (r.rgba[i + 3] < 128) continue;
    const int mx = std::max({r.rgba[i], r.rgba[i + 1], r.rgba[i + 2]});
    const int mn = std::min({r.rgba[i], r.rgba[i + 1], r.rgba[i + 2]});
    // Black has no largest channel to divide by; it counts as unsaturated but still takes part in
    // the mean.
    sum += mx == 0 ? 0 : (mx - mn) / static_cast<double>(mx);
    ++n;
  }
  return n == 0 ? 0 : sum / n;
}

struct Family {
  // Also becomes the test's name once spaces are replaced, so two families must still differ after
  // that.
  const char* name;
  // The exact intrinsic size in pixels each file must declare, independent of the size it is
  // rasterised at.
  double width, height;
  double minCoverage;  // share of pixels that must be drawn
  std::vector<std::string> files;
};

std::vector<Family> families() {
  std::vector<Family> f;
  Family performers{"performers", 256, 384, 0.2, {}};
  Family icons{"icons", 128, 128, 0.6, {}};
  for (const auto& id : kIdentities) {
    for (const auto& look : kLooks) {
      for (const auto& key : kKeys) performers.files.push_back(performer(id, look, key));
      for (const char* state : {"enabled", "disabled"}) icons.files.push_back(icon(id, look, state));
    }
  }
  // push_back copies the family, so its file list has to be complete by this point.
  f.push_back(performers);
  f.push_back(icons);
  Family slots{"slots", 256, 384, 0.1, {}};
  Family backgrounds{"backgrounds", 2560, 1080, 0.99, {}};
  for (const auto& look : kLooks) {
    for (const char* state : {"idle", "selected", "shine"})
      slots.files.push_back("slots/slot_" + look + "_" + state + ".svg");
    for (const auto& mode : kStageModes) backgrounds.files.push_back("backgrounds/bg_" + mode + "_" + look + ".svg");
  }
  f.push_back(slots);
  f.push_back(backgrounds);
  f.push_back({"panels", 1920, 1080, 0.99, {"panels/black_panel.svg", "panels/jumpscare.svg"}});
  // Overlays: the drag vignette and the Drema veil darken the edges and leave the middle clear; the dark
  // layer is a round badge over an icon.
  f.push_back({"overlays", 1920, 1080, 0.3, {"panels/drag_fx.svg", "panels/drema_transition.svg"}});
  // Lies in the icons folder but is a family of its own, since it covers less of its canvas than
  // the 0.6 asked of performer icons.
  f.push_back({"icon overlay", 128, 128, 0.4, {"icons/icon_dark_layer.svg"}});
  // Scenery that moves over a stage: a cloud, and a sparse tile of snow.
  f.push_back({"cloud", 320, 160, 0.3, {"scenery/cloud.svg"}});
  f.push_back({"snow tile", 512, 512, 0.02, {"scenery/snowfall.svg"}});
  // Sixteen frames per look, numbered 00 to 15 with two digits, as in
  // "slots/slot_cute_idle_07.svg".
  Family slotFrames{"slot idle frames", 256, 384, 0.1, {}};
  for (const auto& look : kLooks)
    for (int n = 0; n < 16; ++n)
      slotFrames.files.push_back("slots/slot_" + look + "_idle_" + (n < 10 ? "0" : "") + std::to_string(n) + ".svg");
  f.push_back(slotFrames);
  Family modes{"modes", 512, 320, 0.99, {}};
  for (const auto& mode : kAllModes) modes.files.push_back("modes/mode_" + mode + ".svg");
  f.push_back(modes);
  // Pushed empty and then filled through f.back(), so the loop must run before another family is
  // added.
  f.push_back({"ui glyphs", 128, 128, 0.15, {}});
  for (const char* g : {"icon_mute", "icon_unmute", "icon_solo", "icon_close", "icon_settings", "icon_back", "icon_play",
                        "icon_pause", "icon_share", "icon_delete", "icon_home", "icon_horror", "icon_cute", "spinner", "tick"}) {
    f.back().files.push_back(std::string("ui/") + g + ".svg");
  }
  f.push_back({"round pieces", 256, 256, 0.5, {"ui/button_round.svg", "ui/button_square.svg"}});
  f.push_back({"popup", 1000, 720, 0.5, {"ui/popup.svg"}});
  f.push_back({"record", 192, 192, 0.3, {"ui/record_idle.svg", "ui/record_recording.svg"}});
  f.push_back({"bars", 512, 48, 0.6, {"ui/progress_bg.svg", "ui/progress_fill.svg"}});
  f.push_back({"round tags", 96, 96, 0.5, {"ui/tag_lock.svg", "ui/tag_download.svg"}});
  f.push_back({"pills", 160, 80, 0.5, {"ui/tag_new.svg", "ui/toggle_on.svg", "ui/toggle_off.svg"}});
  f.push_back({"loading", 1920, 1080, 0.99, {"ui/loading_canvas.svg"}});
  f.push_back({"tray", 1920, 220, 0.8, {"ui/tray.svg"}});
  // A minimum of 1.0 lets no pixel stay undrawn.
  f.push_back({"white", 16, 16, 1.0, {"ui/white.svg"}});
  return f;
}

class ArtFamily : public ::testing::TestWithParam<Family> {};

TEST_P(ArtFamily, EveryPictureExistsParsesHasItsCanvasAndDrawsSomething) {
  const Family& family = GetParam();
  // With an empty list the loop would check nothing and the test would pass.
  ASSERT_FALSE(family.files.empty());
  for (const std::string& file : family.files) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(fs::exists(kArt + file)) << "missing";
    const Loaded pic = load(file, 48);
    // Stops the family here, since the size and coverage of a picture that failed to render mean
    // nothing; the EXPECT checks below let the remaining files be tested.
    ASSERT_TRUE(pic.ok) << "does not parse or render";
    EXPECT_DOUBLE_EQ(pic.width, family.width);
    EXPECT_DOUBLE_EQ(pic.height, family.height);
    EXPECT_GE(coverage(pic.raster), family.minCoverage);
  }
}

INSTANTIATE_TEST_SUITE_P(Library, ArtFamily, ::testing::ValuesIn(families()),
                         [](const ::testing::TestParamInfo<Family>& p) {
                           std::string n = p.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names: "slot idle frames" becomes "slot_idle_frames". The cast is
                           // needed because isalnum is undefined for negative char values.
                           for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

TEST(ArtLooks, HorrorPicturesDifferFromTheirCuteTwins) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& id : kIdentities) {
    for (const auto& key : kKeys) pairs.emplace_back(performer(id, "cute", key), performer(id, "horror", key));
    pairs.emplace_back(icon(id, "cute", "enabled"), icon(id, "horror", "enabled"));
  }
  for (const auto& mode : kStageModes) {
    pairs.emplace_back("backgrounds/bg_" + mode + "_cute.svg", "backgrounds/bg_" + mode + "_horror.svg");
  }
  for (const char* state : {"idle", "selected"}) {
    pairs.emplace_back(std::string("slots/slot_cute_") + state + ".svg", std::string("slots/slot_horror_") + state + ".svg");
  }
  for (const auto& [cute, horror] : pairs) {
    SCOPED_TRACE(cute);
    // The mean runs over the whole canvas, transparent parts included, so 6 of 255 asks for much
    // more than a small changed detail.
    EXPECT_GT(difference(load(cute, 64).raster, load(horror, 64).raster), 6.0);
  }
}

TEST(ArtFrameKeys, EveryKeyOfAPerformerIsItsOwnPicture) {
  for (const auto& id : kIdentities) {
    for (const auto& look : kLooks) {
      const Raster idle = load(performer(id, look, "idle"), 96).raster;
      for (size_t k = 1; k < kKeys.size(); ++k) {
        SCOPED_TRACE(performer(id, look, kKeys[k]));
        // The limit is low because a key such as a blink may change only a small patch. A 96 x 144
        // raster has 55296 channel values, so 0.3 corresponds to about 65 of them changing by the
        // full 255.
        EXPECT_GT(difference(idle, load(performer(id, look, kKeys[k]), 96).raster), 0.3);
      }
    }
  }
}

TEST(ArtPerformers, StandWithTheirFeetOnTheBottomEdgeInTheMiddle) {
  for (const auto& id : kIdentities) {
    SCOPED_TRACE(id);
    const Raster r = load(performer(id, "cute", "idle"), 128).raster;
    int lowest = -1;
    double sumX = 0, count = 0;
    for (int y = 0; y < r.height; ++y) {
      for (int x = 0; x < r.width; ++x) {
        // Only pixels more than half opaque count as body, which keeps soft edges and glow out of
        // the measurement.
        if (r.at(x, y)[3] > 128) {
          // Rows are scanned from the top, so the last assignment leaves the lowest drawn row.
          lowest = y;
          sumX += x;
          ++count;
        }
      }
    }
    // Also protects the division by count below.
    ASSERT_GT(count, 0);
    // The raster is 128 x 192, so the lowest drawn row must be 183 or later, the last row being
    // 191.
    EXPECT_GE(lowest, r.height - r.height / 20) << "feet float above the bottom edge";
    // Compares the mean x of all body pixels, not the middle of their outline: it must lie within
    // 7.68 pixels of 64.
    EXPECT_NEAR(sumX / count, r.width / 2.0, r.width * 0.06) << "not centred";
  }
}

// What a picture draws beyond its own view box: the picture is drawn again with its view box
// grown by `pad` on every side, so that nothing is cut, at one raster pixel per picture unit.
struct Overflow {
  int left = 0, right = 0, top = 0, bottom = 0;  // how far drawn pixels reach past each side, inset by the margin
};

// Returns how far drawing reaches past the view box after `margin` is taken off each side; 0 means
// that side is clear. If the file cannot be read, has no view box starting at "0 0" or does not
// parse, every side is 9999, which fails any sensible limit. Drawing further out than `pad` is cut
// off and measures as no more than pad + margin.
Overflow overflowPast(const std::string& relative, double margin, double pad = 96) {
  std::string text;
  {
    std::FILE* f = std::fopen((kArt + relative).c_str(), "rb");
    if (f == nullptr) return {9999, 9999, 9999, 9999};
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  double w = 0, h = 0;
  const size_t vb = text.find("viewBox=\"0 0 ");
  if (vb == std::string::npos || std::sscanf(text.c_str() + vb, "viewBox=\"0 0 %lf %lf\"", &w, &h) != 2)
    return {9999, 9999, 9999, 9999};
  // Nine characters make up viewBox=" so the search starts just after the opening quote and finds
  // the closing one.
  const size_t vbEnd = text.find('"', vb + 9);
  // A 256 x 384 picture with a pad of 96 gets the view box -96 -96 448 576.
  const std::string grown = "viewBox=\"" + std::to_string(-pad) + " " + std::to_string(-pad) + " " +
                            std::to_string(w + 2 * pad) + " " + std::to_string(h + 2 * pad) + "\"";
  text.replace(vb, vbEnd + 1 - vb, grown);
  // The size attributes come before the view box in every generated picture.
  const std::string oldSize =
      "width=\"" + std::to_string(static_cast<int>(w)) + "\" height=\"" + std::to_string(static_cast<int>(h)) + "\"";
  // The size grows with the view box so that the scale stays the same; without a match for the
  // exact text, the attributes are left alone.
  if (const size_t at = text.find(oldSize); at != std::string::npos)
    text.replace(at, oldSize.size(),
                 "width=\"" + std::to_string(static_cast<int>(w + 2 * pad)) + "\" height=\"" +
                     std::to_string(static_cast<int>(h + 2 * pad)) + "\"");
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (handle == nullptr) {
    if (error != nullptr) g_error_free(error);
    return {9999, 9999, 9999, 9999};
  }
  const int rw = static_cast<int>(w + 2 * pad), rh = static_cast<int>(h + 2 * pad);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rw, rh);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(rw), static_cast<double>(rh)};
  rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error != nullptr) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  Overflow o;
  // The allowed area in raster pixels: for 256 x 384, pad 96 and margin 3 it runs from 99 to 349
  // across and from 99 to 477 down.
  const double x0 = pad + margin, x1 = pad + w - margin, y0 = pad + margin, y1 = pad + h - margin;
  for (int y = 0; y < rh; ++y) {
    for (int x = 0; x < rw; ++x) {
      uint32_t p = 0;
      std::memcpy(&p, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
      // Nearly invisible pixels, alpha 8 of 255 or less, do not count as drawn.
      if ((p >> 24) <= 8) continue;
      // A pixel covers x to x + 1, hence the + 1 on the right and bottom. With the limits 99 and
      // 349, a pixel at x = 97 gives left 2, one at 348 just fits and one at 349 gives right 1.
      // Pixels inside give zero or less and leave the maximum unchanged.
      o.left = std::max(o.left, static_cast<int>(std::ceil(x0 - x)));
      o.right = std::max(o.right, static_cast<int>(std::ceil(x + 1 - x1)));
      o.top = std::max(o.top, static_cast<int>(std::ceil(y0 - y)));
      o.bottom = std::max(o.bottom, static_cast<int>(std::ceil(y + 1 - y1)));
    }
  }
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return o;
}

// Every pose of every performer, cute and horror, fits its picture: nothing it draws (arms
// swung out, ears, goo, sleep marks) is cut by the picture's edges, with room to spare on the
// sides and the top. The feet stand on the bottom edge: their outline and glow may just pass it.
TEST(ArtPerformers, EveryPoseFitsItsPictureWithRoomToSpare) {
  constexpr double kMargin = 3;  // picture units kept clear at the sides and the top
  constexpr int kFeetPast = 4;   // the feet's outline and the red glow under them may pass the bottom edge by this
  for (const auto& id : kIdentities) {
    for (const auto& look : kLooks) {
      for (const auto& key : kKeys) {
        const std::string file = performer(id, look, key);
        SCOPED_TRACE(file);
        const Overflow o = overflowPast(file, kMargin);
        EXPECT_EQ(o.left, 0) << "drawn past the left side";
        EXPECT_EQ(o.right, 0) << "drawn past the right side";
        EXPECT_EQ(o.top, 0) << "drawn past the top";
        // The bottom figure is counted from the inset line, so the margin is added back: 3 + 4 = 7
        // allows four rows below the real edge.
        EXPECT_LE(o.bottom, static_cast<int>(kMargin) + kFeetPast) << "drawn below the bottom edge";
      }
    }
  }
}

TEST(ArtStates, DisabledIconsAreGreyAndSelectedSlotsAreBrighter) {
  for (const auto& id : kIdentities) {
    for (const auto& look : kLooks) {
      SCOPED_TRACE(icon(id, look, "disabled"));
      const double enabled = meanSaturation(load(icon(id, look, "enabled"), 64).raster);
      const double disabled = meanSaturation(load(icon(id, look, "disabled"), 64).raster);
      EXPECT_LT(disabled, 0.02);
      // The enabled icon must stand clear of the disabled one, so a picture that is nearly grey in
      // both states fails.
      EXPECT_GT(enabled, disabled + 0.05);
    }
  }
  for (const auto& look : kLooks) {
    // Sums alpha-weighted colour instead of averaging it, so a larger glow raises it as well as a
    // lighter colour. The sums compare only because both slots share one canvas size and are
    // loaded at the same width.
    auto brightness = [](const Raster& r) {
      double sum = 0;
      for (size_t i = 0; i < r.rgba.size(); i += 4) sum += (r.rgba[i] + r.rgba[i + 1] + r.rgba[i + 2]) * r.rgba[i + 3] / 255.0;
      return sum;
    };
    SCOPED_TRACE(look);
    EXPECT_GT(brightness(load("slots/slot_" + look + "_selected.svg", 64).raster),
              1.3 * brightness(load("slots/slot_" + look + "_idle.svg", 64).raster));
  }
}

TEST(ArtPanels, TheBlackPanelIsOpaqueBlackAndTheJumpscareIsNot) {
  const Raster black = load("panels/black_panel.svg", 64).raster;
  for (size_t i = 0; i < black.rgba.size(); i += 4) {
    // Alpha is checked along with colour because a transparent pixel also reads back as 0, 0, 0.
    ASSERT_EQ(black.rgba[i + 3], 255);
    ASSERT_EQ(black.rgba[i] + black.rgba[i + 1] + black.rgba[i + 2], 0);
  }
  EXPECT_GT(difference(black, load("panels/jumpscare.svg", 64).raster), 10.0);
}

}  // namespace
