// Every mode's stage played the same way: three performers, the black icon, the switch to horror
// and the evil black performer, the settings panel's way back to cute and two more performers.
// No stage may log an error, every loop voice must start on its stage's boundary grid (the grid
// starts again with the clock at each switch), and each stage's own dressing must show and hide
// with the look. The downloadable stages are played from the scene files the build packs into
// the shipped catalogue; tests/game/catalogue fetches them through the catalogue itself.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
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

constexpr std::int64_t kLoop = 240000;  // one loop: 5.0 s at 48 kHz
constexpr std::int64_t kFrame = 1600;   // one frame of these sessions (30 a second)
// When the jumpscare sounds after the black performer's first voice: half a loop in (its own
// timer), or, for a black performer that waits for its second loop (Kelv5's), one frame after
// that loop starts.
constexpr std::int64_t kHalfLoop = kLoop / 2;
constexpr std::int64_t kSecondLoop = kLoop + kFrame;
constexpr std::int64_t kCover = 57600;        // the clock's black panel: 1.2 s with the stage muted
constexpr std::int64_t kDremaSecond = 33600;  // Drema's second transition sound, 0.7 s after its first

struct StageCase {
  const char* key;       // the scene's address key
  bool builtin;          // in the build; otherwise packed into the shipped catalogue
  const char* mode;
  const char* horrorOn;  // an object shown only on the horror stage, or "" when its picture is swapped
  const char* dragOn;    // an object of the stage's own shown while the black icon is carried, or ""
  std::int64_t scareAfter;
  // The scare of the switch: the black performer's jumpscare under the clock's black panel, or on
  // Drema, which has no panel, its own transition sound (the black performer's is not heard there).
  const char* scare;
  bool covered;
};

const StageCase kStages[] = {
    {"stage_zindle", true, "Zindle", "Background/HorrorPicture", "Canvas_RedOverlay/Red", kHalfLoop, "jumpscare", true},
    {"stage_kelv3", false, "Kelv3", "Background/HorrorPicture", "", kHalfLoop, "jumpscare", true},
    {"stage_drema", true, "Drema", "Canvas_DremaTransition/Panel", "", kHalfLoop, "drema_to_horror", false},
    {"stage_pupsa", false, "Pupsa", "", "", kHalfLoop, "jumpscare", true},
    {"stage_snorvel", true, "Snorvel", "Background/HorrorPicture", "", kHalfLoop, "jumpscare", true},
    {"stage_mullox", false, "Mullox", "Background/HorrorPicture", "", kHalfLoop, "jumpscare", true},
    {"stage_fradel", false, "Fradel", "Background/HorrorPicture", "", kHalfLoop, "jumpscare", true},
    {"stage_kelv5", false, "Kelv5", "Background/HorrorPicture", "", kSecondLoop, "jumpscare", true},
    {"stage_trebbo", false, "Trebbo", "Background/HorrorPicture", "", kHalfLoop, "jumpscare", true},
};

// The black icon is carried over its slot for a moment (the drag effects show) and let go there.
// The black performer joins on the second boundary (5 s) and scares half a loop later (7.5 s);
// the evil one is placed at the switch and sings a second later. Drema's transition panel holds the stage for
// 7 s after the switch, so the settings button is tapped after it. Back in cute, Yellow starts the clock again and
// Green joins it.
const char* kScript = R"(wait 0.5
drag **/Icon_Orange PositionParent/Holder1/Vocel
drag **/Icon_Purple PositionParent/Holder2/Vocel
drag **/Icon_Blue PositionParent/Holder4/Vocel
wait 1
down **/Icon_Black
move PositionParent/Holder3/Vocel
wait 0.2
dump dragging.json
up
waitfor PositionParent/Holder3/Performer_Black_Horror 20
wait 3
dump horror.json
wait 5
tap Canvas/SettingsButton
wait 0.4
tap Canvas_Settings/SettingsPanel/Popup/CuteMode_Button
wait 1.5
drag **/Icon_Yellow PositionParent/Holder5/Vocel
drag **/Icon_Green PositionParent/Holder6/Vocel
wait 7
dump cute.json
quit
)";

std::vector<Voice> readVoices(const std::string& csv) {
  std::vector<Voice> out = parseVoiceLog(csv);
  std::sort(out.begin(), out.end(), [](const Voice& a, const Voice& b) { return a.sample < b.sample; });
  return out;
}

bool isLoop(const Voice& v) { return v.clip.find("_soundCut") != std::string::npos || v.clip.find("_soundDark") != std::string::npos; }
bool isDark(const Voice& v) { return v.clip.find("_soundDark") != std::string::npos; }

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

std::map<std::string, bool> activeObjects(const std::string& dumpText) {
  std::map<std::string, bool> active;
  const nlohmann::json d = nlohmann::json::parse(dumpText);
  for (const auto& o : d["objects"]) active[o["path"].get<std::string>()] = o["active"].get<bool>();
  return active;
}

class ModeStageSession : public ::testing::TestWithParam<StageCase> {};

TEST_P(ModeStageSession, PlaysSwitchesToHorrorAndBackOnTheGrid) {
  const StageCase& c = GetParam();
  SessionFolder folder{std::string("mode_") + c.key};
  folder.write("session.txt", kScript);
  const std::string scene =
      c.builtin ? std::string("scenes/") + c.key + ".json"
                : std::filesystem::weakly_canonical(std::filesystem::path(VRINKO_GENERATED_DIR) / ".." /
                                                    "stage_downloads" / c.key / "scenes" / (std::string(c.key) + ".json"))
                      .string();
  // A small screen at 30 frames a second keeps nine sessions cheap; voices start on the audio
  // clock's samples, not on frames, so the grid is proved all the same.
  const auto r = folder.run("--headless --size 480x270 --fps 30 --scene '" + scene +
                            "' --data-dir data --script session.txt --voice-log voices.csv --mix-out mix.wav");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

  // Three eras, each on its own grid: cute until the first dark voice, horror until the first
  // cute voice after it, and cute again.
  const auto voices = readVoices(folder.read("voices.csv"));
  std::vector<std::vector<Voice>> eras(1);
  for (const Voice& v : voices) {
    if (!isLoop(v)) continue;
    if ((eras.size() == 1 && isDark(v)) || (eras.size() == 2 && !isDark(v))) eras.emplace_back();
    eras.back().push_back(v);
  }
  ASSERT_EQ(eras.size(), 3u) << "cute, horror, cute again";
  for (std::size_t e = 0; e < eras.size(); ++e) {
    SCOPED_TRACE("era " + std::to_string(e));
    ASSERT_FALSE(eras[e].empty());
    const std::int64_t start = eras[e].front().sample;
    for (const Voice& v : eras[e]) {
      EXPECT_EQ((v.sample - start) % kLoop, 0) << v.clip << " on " << v.object << " is off the grid";
      EXPECT_EQ(isDark(v), e == 1) << v.clip << " in the wrong look";
    }
  }
  EXPECT_EQ(eras[1].front().clip, "Black_soundDark1") << "the evil black performer sings alone in horror";
  std::int64_t blackFirst = -1, scare = -1, jumpscares = 0;
  for (const Voice& v : voices) {
    if (blackFirst < 0 && v.clip.rfind("Black_soundCut", 0) == 0) blackFirst = v.sample;
    if (scare < 0 && v.clip == c.scare) scare = v.sample;
    jumpscares += v.clip == "jumpscare";
  }
  ASSERT_GE(blackFirst, 0);
  ASSERT_GE(scare, 0) << "the switch came with its scare";
  EXPECT_EQ(scare - blackFirst, c.scareAfter);
  if (c.covered) {
    EXPECT_EQ(jumpscares, 1) << "one scare";
    // Under the black panel only the scare sounds, through the master bus: the dismissed
    // performers' fade-outs and the evil performer's first voice stay under the muted listener.
    const Wav mix = readWav(folder.path("mix.wav"));
    const Wav clip = readWav(std::string(VRINKO_GENERATED_DIR) + "/sounds/jumpscare.wav");
    ASSERT_EQ(mix.channels, 2);
    ASSERT_EQ(clip.channels, 2);
    ASSERT_GT(mix.frames(), scare + kCover);
    double worst = 0;
    for (std::int64_t n = vrinko::kGainRampFrames; n < kCover; ++n)
      for (int ch = 0; ch < 2; ++ch) {
        const float alone = n < clip.frames() ? masterBus(clip.at(n, ch)) : 0.0f;
        worst = std::max(worst, static_cast<double>(std::fabs(mix.at(scare + n, ch) - alone)));
      }
    EXPECT_LT(worst, 2e-3) << "something besides the scare sounds under the cover";
  } else {
    // Drema's panel and its two sounds are the whole way into horror.
    EXPECT_EQ(jumpscares, 0) << "the black performer's own jumpscare sounds over Drema's";
    std::int64_t second = -1;
    for (const Voice& v : voices)
      if (second < 0 && v.clip == "scary_effect" && v.sample > scare) second = v.sample;
    EXPECT_EQ(second - scare, kDremaSecond);
  }
  for (const Voice& v : eras[1]) EXPECT_EQ(v.object, "PositionParent/Holder3");
  bool yellow = false, green = false;
  for (const Voice& v : eras[2]) {
    yellow = yellow || v.clip.rfind("Yellow_soundCut", 0) == 0;
    green = green || v.clip.rfind("Green_soundCut", 0) == 0;
  }
  EXPECT_TRUE(yellow && green) << "the cute stage plays again";

  const auto dragging = activeObjects(folder.read("dragging.json"));
  EXPECT_TRUE(dragging.at("Canvas_DragFX/FXPanel")) << "the drag effect shows while the black icon is carried";
  if (*c.dragOn) {
    EXPECT_TRUE(dragging.at(c.dragOn)) << c.dragOn;
  }
  const auto horror = activeObjects(folder.read("horror.json"));
  const auto cute = activeObjects(folder.read("cute.json"));
  EXPECT_TRUE(horror.count("PositionParent/Holder3/Performer_Black_Horror"));
  EXPECT_TRUE(horror.at("Canvas/Tray/Icons/Icon_Orange/Dark")) << "the tray turned";
  EXPECT_FALSE(cute.at("Canvas/Tray/Icons/Icon_Orange/Dark"));
  if (*c.horrorOn) {
    EXPECT_TRUE(horror.at(c.horrorOn)) << c.horrorOn;
    EXPECT_FALSE(cute.at(c.horrorOn)) << c.horrorOn;
  }
  if (*c.dragOn) {
    EXPECT_FALSE(cute.at(c.dragOn)) << c.dragOn << " went with the drag";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ModeStageSession, ::testing::ValuesIn(kStages),
                         [](const auto& p) { return std::string(p.param.mode); });

}  // namespace
}  // namespace vrinko::e2e
