// The covers of the horror switch as a player meets them, on every stage through the executable:
// the jumpscare face lets taps through once it starts to fade, and the way back to cute goes
// under a white cover.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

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

struct StageCase {
  const char* key;
  bool builtin;
  // The stage takes taps again while the jumpscare face fades. Not so on Drema, whose own veil
  // holds the stage for 7 s after the switch.
  bool tapsDuringTheFade;
  // How long after the switch the settings button can be reached (Drema's veil).
  double settle;
};

const StageCase kStages[] = {
    {"stage_original", true, true, 2}, {"stage_zindle", true, true, 2},  {"stage_snorvel", true, true, 2},
    {"stage_drema", true, false, 7.5}, {"stage_kelv3", false, true, 2},  {"stage_pupsa", false, true, 2},
    {"stage_mullox", false, true, 2},  {"stage_fradel", false, true, 2}, {"stage_kelv5", false, true, 2},
    {"stage_trebbo", false, true, 2},
};

// The clock's black panel is up for 1.2 s after the switch; the face starts to fade then. Purple
// is dragged to a free slot a moment later, while the face is still fading out (until 2.0 s).
std::string script(const StageCase& c) {
  std::string s =
      "wait 0.5\n"
      "drag **/Icon_Orange PositionParent/Holder1/Vocel\n"
      "drag **/Icon_Black PositionParent/Holder3/Vocel\n"
      "waitfor PositionParent/Holder3/Performer_Black_Horror 20\n"
      "wait 1.3\n";
  if (c.tapsDuringTheFade) s += "drag **/Icon_Purple PositionParent/Holder5/Vocel\ndump fade.json\n";
  s += "wait " + std::to_string(c.settle) +
       "\n"
       "tap Canvas/SettingsButton\n"
       "wait 0.4\n"
       "tap Canvas_Settings/SettingsPanel/Popup/CuteMode_Button\n"
       "wait 0.3\n"
       "screenshot cute_cover.png\n"
       "wait 1.5\n"
       "quit\n";
  return s;
}

class HorrorCoverSession : public ::testing::TestWithParam<StageCase> {};

TEST_P(HorrorCoverSession, TheFadingFaceLetsTapsThroughAndTheWayBackIsWhite) {
  const StageCase& c = GetParam();
  SessionFolder folder{std::string("covers_") + c.key};
  folder.write("session.txt", script(c));
  const std::string scene = c.builtin ? std::string("scenes/") + c.key + ".json"
                                      : std::filesystem::weakly_canonical(std::filesystem::path(VRINKO_GENERATED_DIR) /
                                                                          ".." / "stage_downloads" / c.key / "scenes" /
                                                                          (std::string(c.key) + ".json"))
                                            .string();
  const auto r =
      folder.run("--headless --size 480x270 --fps 30 --scene '" + scene + "' --data-dir data --script session.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

  if (c.tapsDuringTheFade) {
    // Purple's horror performer stands on the slot it was dropped on.
    bool purple = false;
    const nlohmann::json d = nlohmann::json::parse(folder.read("fade.json"));
    for (const auto& o : d["objects"])
      if (o["path"] == "PositionParent/Holder5/Performer_Purple_Horror" && o["active"].get<bool>()) purple = true;
    EXPECT_TRUE(purple) << "the drag under the fading jumpscare face placed nothing";
  }

  // Under the cover the whole screen is white.
  const Picture p = readPng(folder.path("cute_cover.png"));
  ASSERT_EQ(p.width, 480);
  int notWhite = 0;
  std::uint32_t seen = 0xFFFFFFu;
  for (int y = 5; y < p.height; y += 20)
    for (int x = 5; x < p.width; x += 20)
      if (p.at(x, y) != 0xFFFFFFu) {
        ++notWhite;
        seen = p.at(x, y);
      }
  EXPECT_EQ(notWhite, 0) << "the back-to-cute cover shows 0x" << std::hex << seen;
}

INSTANTIATE_TEST_SUITE_P(Stages, HorrorCoverSession, ::testing::ValuesIn(kStages),
                         [](const auto& p) { return std::string(p.param.key); });

}  // namespace
}  // namespace vrinko::e2e
