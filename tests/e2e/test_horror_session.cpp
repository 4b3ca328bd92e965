// The horror switch on the Original stage, as a player meets it: three performers sing, the black
// icon is dropped, the stage turns to horror behind the jumpscare, the evil black performer takes
// the black one's slot, and the settings panel's cute button brings the stage back.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/session_process.h"
#include "vrinko/audio/gain_ramps.h"
#include "vrinko/audio/master_bus.h"

namespace vrinko::e2e {
namespace {

constexpr std::int64_t kRate = 48000;
constexpr std::int64_t kLoop = 240000;        // one loop: 5.0 s
constexpr std::int64_t kScareAfter = 120000;  // the black performer scares 2.5 s after it starts
constexpr std::int64_t kCover = 57600;        // the clock's black panel: 1.2 s with the stage muted

std::vector<Voice> readVoices(const std::string& csv) {
  return parseVoiceLog(csv);
}

std::vector<Voice> where(const std::vector<Voice>& all, const std::string& object) {
  std::vector<Voice> out;
  for (const Voice& v : all)
    if (v.object == object) out.push_back(v);
  return out;
}

struct Wav {
  int channels = 0;
  std::vector<float> samples;  // interleaved
  std::int64_t frames() const { return channels ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
  float at(std::int64_t frame, int channel) const {
    return samples[static_cast<std::size_t>(frame * channels + channel)];
  }
};

Wav readWav(const std::string& path) {
  SF_INFO info{};
  Wav w;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return w;
  w.channels = info.channels;
  w.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, w.samples.data(), info.frames);
  sf_close(f);
  return w;
}

// Drop times follow from the script: each drag takes 0.3 s and lets go at its end.
const char* kScript = R"(wait 1
drag **/Icon_Orange PositionParent/Holder1/Vocel
drag **/Icon_Purple PositionParent/Holder2/Vocel
drag **/Icon_Blue PositionParent/Holder4/Vocel
wait 4
drag **/Icon_Black PositionParent/Holder3/Vocel
wait 3.9
screenshot horror_black_screen.png
wait 3.4
screenshot horror_stage.png
dump horror.json
wait 3
tap Canvas/SettingsButton
wait 0.5
tap Canvas_Settings/SettingsPanel/Popup/CuteMode_Button
wait 2
drag **/Icon_Yellow PositionParent/Holder5/Vocel
wait 2
drag **/Icon_Green PositionParent/Holder6/Vocel
wait 8
screenshot horror_back_to_cute.png
dump cute.json
quit
)";

class HorrorSessionTest : public ::testing::Test {
 protected:
  SessionFolder folder{"horror"};
};

TEST_F(HorrorSessionTest, TheBlackIconTurnsTheStageAndTheCuteButtonTurnsItBack) {
  folder.write("session.txt", kScript);
  const auto r = folder.run("--headless --scene scenes/stage_original.json --data-dir data --script session.txt --voice-log voices.csv --mix-out mix.wav");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

  const auto voices = readVoices(folder.read("voices.csv"));
  const auto orange = where(voices, "PositionParent/Holder1");
  const auto black = where(voices, "PositionParent/Holder3");
  const auto scare = where(voices, "Jumpscare");
  ASSERT_FALSE(orange.empty());
  ASSERT_EQ(scare.size(), 1u) << "one jumpscare";
  EXPECT_EQ(scare[0].clip, "jumpscare");
  const std::int64_t grid = orange.front().sample;
  const std::int64_t switched = scare[0].sample;

  // The black performer sings its cute loop on the stage's grid; its scare comes half a loop in.
  ASSERT_GE(black.size(), 2u);
  EXPECT_EQ(black[0].clip, "Black_soundCut2") << "it joined on the second boundary";
  EXPECT_EQ((black[0].sample - grid) % kLoop, 0) << "off the grid by " << (black[0].sample - grid) % kLoop;
  EXPECT_EQ(switched - black[0].sample, kScareAfter);

  // The evil black performer takes the slot and starts on the restarted clock's first boundary,
  // a second after the switch, then loops exactly.
  std::vector<Voice> evil;
  for (const Voice& v : black)
    if (v.clip.rfind("Black_soundDark", 0) == 0) evil.push_back(v);
  ASSERT_GE(evil.size(), 2u);
  EXPECT_EQ(evil[0].clip, "Black_soundDark1");
  EXPECT_EQ(evil[0].sample - switched, kRate);
  EXPECT_EQ(evil[1].sample - evil[0].sample, kLoop);
  // Nobody else sings in horror: every other voice after the switch belongs to the cute stage later.
  for (const Voice& v : voices) {
    if (v.sample > switched && v.object != "PositionParent/Holder3" && v.object != "Jumpscare") {
      EXPECT_TRUE(v.object == "PositionParent/Holder5" || v.object == "PositionParent/Holder6")
          << v.object << " " << v.clip;
    }
  }

  // Under the black panel the stage is muted: the mix is the jumpscare alone, through the master
  // bus, although the evil performer's voice starts inside the cover. Once the cover lifts, the
  // evil voice is heard as well.
  const Wav mix = readWav(folder.path("mix.wav"));
  const Wav clip = readWav(std::string(VRINKO_GENERATED_DIR) + "/sounds/jumpscare.wav");
  ASSERT_EQ(mix.channels, 2);
  ASSERT_EQ(clip.channels, 2);
  ASSERT_GT(mix.frames(), switched + kCover + kRate);
  EXPECT_LT(evil[0].sample, switched + kCover) << "the evil voice starts under the cover";
  // The stage turns down over the mixer's gain ramp as the cover goes up.
  double worst = 0, energy = 0;
  for (std::int64_t n = vrinko::kGainRampFrames; n < kCover; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      const float alone = n < clip.frames() ? masterBus(clip.at(n, ch)) : 0.0f;
      const float heard = mix.at(switched + n, ch);
      worst = std::max(worst, static_cast<double>(std::fabs(heard - alone)));
      energy += static_cast<double>(heard) * heard;
    }
  }
  EXPECT_LT(worst, 2e-3) << "something besides the jumpscare sounds under the cover";
  const double rms = std::sqrt(energy / (2.0 * kCover));
  EXPECT_GT(rms, 0.02) << "the jumpscare is audible while the stage is muted";
  double after = 0;
  for (std::int64_t n = kCover; n < kCover + kRate / 2; ++n) {
    const float alone = n < clip.frames() ? masterBus(clip.at(n, 0)) : 0.0f;
    after = std::max(after, static_cast<double>(std::fabs(mix.at(switched + n, 0) - alone)));
  }
  EXPECT_GT(after, 0.01) << "the evil voice is heard once the cover lifts";

  // Back to cute: the first new performer starts the clock, the second joins on its grid.
  const auto yellow = where(voices, "PositionParent/Holder5");
  const auto green = where(voices, "PositionParent/Holder6");
  ASSERT_FALSE(yellow.empty());
  ASSERT_FALSE(green.empty());
  EXPECT_EQ(yellow[0].clip, "Yellow_soundCut1");
  EXPECT_GT(green[0].sample, yellow[0].sample);
  EXPECT_EQ((green[0].sample - yellow[0].sample) % kLoop, 0);
  EXPECT_EQ(green[0].clip, "Green_soundCut2");
  for (const Voice& v : evil) EXPECT_LT(v.sample, yellow[0].sample) << "the evil performer left with the switch back";

  // What the screen holds: in horror the evil performer on the black one's slot and the tray's
  // horror pictures; back in cute the cute pictures and the black icon free again.
  auto state = [&](const std::string& dumpName) {
    std::map<std::string, bool> active;
    const nlohmann::json d = nlohmann::json::parse(folder.read(dumpName));
    for (const auto& o : d["objects"]) active[o["path"].get<std::string>()] = o["active"].get<bool>();
    return active;
  };
  const auto horror = state("horror.json");
  EXPECT_TRUE(horror.count("PositionParent/Holder3/Performer_Black_Horror"));
  for (const char* gone : {"PositionParent/Holder1/Performer_Orange_Cute",
                           "PositionParent/Holder3/Performer_Black_Cute", "Canvas_Black/BlackPanel"})
    EXPECT_FALSE(horror.count(gone) && horror.at(gone)) << gone;
  EXPECT_TRUE(horror.at("Canvas/Tray/Icons/Icon_Orange/Dark")) << "dark layers in horror";
  const auto cute = state("cute.json");
  EXPECT_FALSE(cute.at("Canvas/Tray/Icons/Icon_Orange/Dark"));
  EXPECT_FALSE(cute.count("PositionParent/Holder3/Performer_Black_Horror") &&
               cute.at("PositionParent/Holder3/Performer_Black_Horror"));
}

}  // namespace
}  // namespace vrinko::e2e
