// Leaving a stage from its settings panel: the panel has already turned the stage down, so the
// way out through the loader stays silent, and nothing of the stage is heard in the screen that
// follows. Played on every kind of stage (frame-key and vector-drawn performers, built-in and
// downloaded) and through both of the panel's ways out.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

constexpr std::int64_t kRate = 48000;

struct StageCase {
  const char* key;
  bool builtin;
  // Two of the stage's icons besides Orange and Purple: on vector stages, vector-drawn ones.
  const char* third;
  const char* fourth;
};

const StageCase kStages[] = {
    {"stage_original", true, "Icon_Blue", "Icon_Yellow"},  {"stage_zindle", true, "Icon_Pink", "Icon_Yellow"},
    {"stage_snorvel", true, "Icon_White", "Icon_SkyBlue"}, {"stage_drema", true, "Icon_Blue", "Icon_Yellow"},
    {"stage_fradel", false, "Icon_Tan", "Icon_Barkel"},    {"stage_kelv5", false, "Icon_Siver", "Icon_Green"},
    {"stage_mullox", false, "Icon_Blue", "Icon_Yellow"},
};

// The panel's two ways out (buttons under Canvas_Settings/SettingsPanel/Popup): the main menu and
// the mode catalogue.
struct Way {
  const char* button;
};
const Way kWays[] = {{"MainMenu"}, {"SelectMod"}};

// Four performers sing for a while; the settings panel opens at 8.2 s and the stage falls
// silent; a second later the player leaves, and the next screen is listened to for 4 s.
constexpr double kPanelOpens = 8.2;
constexpr double kLeaves = 9.2;
// The listener volume turns down over the mixer's short gain ramp; well before the player
// leaves, the stage is silent.
constexpr double kSilentFrom = kPanelOpens + 0.3;

std::string script(const StageCase& c, const Way& w) {
  return std::string("wait 1\n") + "drag **/Icon_Orange PositionParent/Holder1/Vocel\n" +
         "drag **/Icon_Purple PositionParent/Holder2/Vocel\n" + "drag **/" + c.third +
         " PositionParent/Holder3/Vocel\n" + "drag **/" + c.fourth + " PositionParent/Holder4/Vocel\n" + "wait 6\n" +
         "tap Canvas/SettingsButton\n" + "wait 1\n" + "tap Canvas_Settings/SettingsPanel/Popup/" + w.button + "\n" +
         "wait 4\n" + "dump left.json\n" + "quit\n";
}

// The loudest sample of the mix (every channel) from `from` seconds to the end, and where it is.
struct Peak {
  float level = 0;
  double at = 0;
};
Peak peakFrom(const std::string& path, double from, std::int64_t* frames) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  Peak p;
  if (!f) return p;
  std::vector<float> s(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, s.data(), info.frames);
  sf_close(f);
  *frames = info.frames;
  const auto first = static_cast<std::int64_t>(from * kRate);
  for (std::int64_t n = first; n < info.frames; ++n)
    for (int ch = 0; ch < info.channels; ++ch) {
      const float v = std::fabs(s[static_cast<std::size_t>(n * info.channels + ch)]);
      if (v > p.level) p = {v, static_cast<double>(n) / kRate};
    }
  return p;
}

class LeaveStageSession : public ::testing::TestWithParam<std::tuple<StageCase, Way>> {};

TEST_P(LeaveStageSession, StaysSilentFromThePanelIntoTheNextScreen) {
  const auto& [c, w] = GetParam();
  SessionFolder folder{std::string("leave_") + c.key + "_" + w.button};
  folder.write("session.txt", script(c, w));
  const std::string scene = c.builtin ? std::string("scenes/") + c.key + ".json"
                                      : std::filesystem::weakly_canonical(std::filesystem::path(VRINKO_GENERATED_DIR) /
                                                                          ".." / "stage_downloads" / c.key / "scenes" /
                                                                          (std::string(c.key) + ".json"))
                                            .string();
  const auto r = folder.run("--headless --size 480x270 --scene '" + scene +
                            "' --data-dir data --script session.txt --voice-log voices.csv --mix-out mix.wav");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

  // The stage sang before the panel opened: four performers' voices.
  const auto voices = parseVoiceLog(folder.read("voices.csv"));
  ASSERT_GE(voices.size(), 4u);
  // The player did leave: the stage's objects are gone.
  const std::string left = folder.read("left.json");
  EXPECT_EQ(left.find("\"PositionParent/Holder1\""), std::string::npos) << "still on the stage";

  std::int64_t frames = 0;
  const Peak p = peakFrom(folder.path("mix.wav"), kSilentFrom, &frames);
  ASSERT_GT(frames, static_cast<std::int64_t>((kLeaves + 3.5) * kRate)) << "the session ended early";
  EXPECT_EQ(p.level, 0.0f) << "heard at " << p.at << " s (" << 20 * std::log10(p.level) << " dBFS); the player left at "
                           << kLeaves << " s";
}

INSTANTIATE_TEST_SUITE_P(Stages, LeaveStageSession,
                         ::testing::Combine(::testing::ValuesIn(kStages), ::testing::ValuesIn(kWays)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).key) + "_" + std::get<1>(p.param).button;
                         });

}  // namespace
}  // namespace vrinko::e2e
