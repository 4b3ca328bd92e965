// Back to cute from the settings panel while a horror performer sings: the clock covers the stage
// with its white panel for 1.2 s, and the cover is silent, whatever kind of performer was singing
// and in whichever of its loops. The settings panel gives the listener volume back as it closes,
// so the performers' own voices must have stopped with their dismissal; a vector-drawn one sings
// its second loop through a player of its own, so there is a case for each stage that has them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

struct Mix {
  int rate = 0, channels = 0;
  std::vector<float> samples;
};

Mix readMix(const std::string& file) {
  Mix m;
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return m;
  m.rate = info.samplerate;
  m.channels = info.channels;
  m.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, m.samples.data(), info.frames);
  sf_close(f);
  return m;
}

float peak(const Mix& m, double from, double to) {
  const auto at = [&](double t) { return static_cast<std::size_t>(t * m.rate) * static_cast<std::size_t>(m.channels); };
  float p = 0;
  for (std::size_t i = at(from); i < std::min(at(to), m.samples.size()); ++i) p = std::max(p, std::fabs(m.samples[i]));
  return p;
}

struct CoverCase {
  const char* name;
  const char* stage;  // the scene's address key
  bool builtin;       // in the build; otherwise packed into the shipped catalogue
  const char* icon;   // the horror performer singing when the stage turns back
};

const CoverCase kCases[] = {
    {"frame_key", "stage_original", true, "Icon_Yellow"}, {"state_machine", "stage_original", true, "Icon_Red"},
    {"vector_zindle", "stage_zindle", true, "Icon_Pink"}, {"vector_snorvel", "stage_snorvel", true, "Icon_Blue"},
    {"vector_fradel", "stage_fradel", false, "Icon_Tan"}, {"vector_kelv5", "stage_kelv5", false, "Icon_Purple"},
};

// How long after its drop the settings button is pressed: it joins the evil black performer's
// loop on the boundary 6 s after the switch, so these reach into its first loop, and its second.
const double kSinging[] = {5.5, 10.5};

class WhiteCoverSession : public ::testing::TestWithParam<CoverCase> {};

TEST_P(WhiteCoverSession, IsSilent) {
  const CoverCase& c = GetParam();
  SessionFolder folder{std::string("white_cover_") + c.name};
  const std::string scene = c.builtin ? std::string("scenes/") + c.stage + ".json"
                                      : std::filesystem::weakly_canonical(std::filesystem::path(VRINKO_GENERATED_DIR) /
                                                                          ".." / "stage_downloads" / c.stage /
                                                                          "scenes" / (std::string(c.stage) + ".json"))
                                            .string();
  for (double singing : kSinging) {
    SCOPED_TRACE("singing for " + std::to_string(singing) + " s");
    const std::string name = "sang_" + std::to_string(static_cast<int>(singing * 10));
    // The evil black performer comes with the switch; the black screens hold the stage for 2 s.
    folder.write(name + ".txt", std::string("wait 0.5\ndrag **/Icon_Black PositionParent/Holder3/Vocel\n"
                                            "waitfor PositionParent/Holder3/Performer_Black_Horror 20\nwait 2.5\n"
                                            "drag **/") +
                                    c.icon + " PositionParent/Holder1/Vocel\nwait " + std::to_string(singing) +
                                    "\ntap Canvas/SettingsButton\nwait 0.4\n"
                                    "tap Canvas_Settings/SettingsPanel/Popup/CuteMode_Button\n"
                                    "dump cute.json\nwait 2\nquit\n");
    const auto r = folder.run("--headless --size 480x270 --fps 30 --scene '" + scene + "' --data-dir " + name +
                              " --script " + name + ".txt --voice-log " + name + ".csv --mix-out " + name + ".wav");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    bool placed = false;
    for (const Voice& v : parseVoiceLog(folder.read(name + ".csv")))
      placed = placed || v.object.rfind("PositionParent/Holder1", 0) == 0;
    EXPECT_TRUE(placed) << "the horror performer sang";
    // The cute button was let go in the frame before the dump; its cover lasts 1.2 s from there,
    // on the output 43 ms later.
    const double turned = nlohmann::json::parse(folder.read("cute.json"))["time"].get<double>();
    const Mix mix = readMix(folder.path(name + ".wav"));
    ASSERT_GT(mix.rate, 0);
    ASSERT_GT(mix.samples.size(), static_cast<std::size_t>((turned + 1.5) * mix.rate * mix.channels));
    EXPECT_GT(peak(mix, turned - 1.6, turned - 0.7), 0.01f) << "the horror stage sang";
    EXPECT_EQ(peak(mix, turned + 0.1, turned + 1.0), 0.0f) << "something sounds under the white cover";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WhiteCoverSession, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vrinko::e2e
