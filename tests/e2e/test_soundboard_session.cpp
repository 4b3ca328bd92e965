// Three-minute sessions on both soundboards, measured by the voice log: buttons pressed at odd
// moments, muted, soloed, removed and pressed again, and an eighth button refused. Every voice
// must start a whole number of loops after the first boundary; on the cute board (frame mode)
// every button sounds loop 1 on the boundaries that announce it and loop 2 on the others, and
// on the dark board (vector-clip mode) each loop follows the one before exactly one loop later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

constexpr std::int64_t kRate = 48000;
constexpr std::int64_t kLoop = 240000;  // one loop: 5.0 s at 48 kHz
constexpr const char* kGrid = "Canvas/Grid/Buttons/Slot_";

std::vector<Voice> readVoices(const SessionFolder& folder) {
  return parseVoiceLog(folder.read("voices.csv"));
}

// Each button's voices in time order, by identity.
std::map<std::string, std::vector<Voice>> byButton(const std::vector<Voice>& voices) {
  std::map<std::string, std::vector<Voice>> out;
  const std::string prefix = kGrid;
  for (const Voice& v : voices)
    if (v.object.rfind(prefix, 0) == 0) out[v.object.substr(prefix.size())].push_back(v);
  for (auto& [id, list] : out)
    std::sort(list.begin(), list.end(), [](const Voice& a, const Voice& b) { return a.sample < b.sample; });
  return out;
}

// Splits a button's voices where one loop does not follow the last exactly one loop later.
std::vector<std::vector<Voice>> runsOf(const std::vector<Voice>& voices) {
  std::vector<std::vector<Voice>> runs;
  for (const Voice& v : voices) {
    if (runs.empty() || v.sample - runs.back().back().sample != kLoop) runs.emplace_back();
    runs.back().push_back(v);
  }
  return runs;
}

struct Expected {
  const char* identity;
  int runs;  // pressed this many times and kept until removed or the end
};

class SoundboardSessionTest : public ::testing::Test {
 protected:
  SessionFolder folder{"soundboard"};

  // Runs the script on a board and checks the grid, the runs and which loop sounds when.
  void playAndCheck(const char* scene, const std::string& script, const std::vector<Expected>& expected,
                    const std::vector<const char*>& silent, bool dark, double sessionEnd) {
    folder.write("session.txt", script);
    const auto r = folder.run(std::string("--headless --scene ") + scene +
                              " --data-dir data --size 320x180 --voice-log voices.csv --script session.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    const auto voices = readVoices(folder);
    ASSERT_FALSE(voices.empty());
    std::int64_t first = voices.front().sample;
    for (const Voice& v : voices) first = std::min(first, v.sample);
    const auto buttons = byButton(voices);
    EXPECT_EQ(buttons.size(), expected.size());
    for (const char* id : silent) EXPECT_EQ(buttons.count(id), 0u) << id << " was refused and never sounds";

    const std::string cute1 = dark ? "_soundDark1" : "_soundCut1", cute2 = dark ? "_soundDark2" : "_soundCut2";
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.identity);
      const auto it = buttons.find(e.identity);
      ASSERT_NE(it, buttons.end());
      for (const Voice& v : it->second) {
        const std::int64_t offset = v.sample - first;
        ASSERT_EQ(offset % kLoop, 0) << v.clip << " at sample " << v.sample << " is off the grid by " << offset % kLoop;
      }
      const auto runs = runsOf(it->second);
      ASSERT_EQ(static_cast<int>(runs.size()), e.runs) << "a loop drifted, skipped or started twice";
      for (const auto& run : runs) {
        for (std::size_t i = 0; i < run.size(); ++i) {
          if (dark) {
            // Each loop follows the other: the second loop one loop after the first, and so on.
            if (i > 0) {
              EXPECT_NE(run[i].clip, run[i - 1].clip) << "loop " << i;
            }
          } else {
            const std::int64_t boundary = (run[i].sample - first) / kLoop;
            EXPECT_EQ(run[i].clip, e.identity + (boundary % 2 == 0 ? cute1 : cute2)) << "boundary " << boundary;
          }
        }
      }
      // The last press lasts to the end of the session.
      EXPECT_GT(runs.back().back().sample + kLoop, static_cast<std::int64_t>((sessionEnd - 0.2) * kRate));
    }
  }
};

const char* kPopup = "Canvas/Grid/Popup/";

// The cute board, frame mode: eight presses over three minutes (the eighth refused), Red muted,
// Yellow soloed and un-soloed, Purple removed and pressed again.
TEST_F(SoundboardSessionTest, ThreeMinutesOnTheCuteBoardStayOnTheGrid) {
  std::ostringstream s;
  s << "wait 1\ntap **/Slot_Orange\nwait 2.37\ntap **/Slot_Purple\nwait 4.81\ntap **/Slot_Blue\n"
    << "wait 13.29\ntap **/Slot_Red\nwait 0.77\ntap **/Slot_Red\nwait 0.4\ntap " << kPopup << "Mute\n"
    << "wait 9.73\ntap **/Slot_Yellow\nwait 17.7\ntap **/Slot_Yellow\nwait 0.4\ntap " << kPopup << "Focus\n"
    << "wait 1\ndump solo.json\nwait 20.3\ntap **/Slot_Yellow\nwait 0.4\ntap " << kPopup << "Focus\n"
    << "wait 11.9\ntap **/Slot_Purple\nwait 0.4\ntap " << kPopup << "Remove\n"
    << "wait 30.03\ntap **/Slot_Purple\nwait 3.3\ntap **/Slot_Pink\ntap **/Slot_Lime\ntap **/Slot_Tan\n"
    << "wait 75\nquit\n";
  playAndCheck("scenes/soundboard_cute.json", s.str(),
               {{"Orange", 1}, {"Purple", 2}, {"Blue", 1}, {"Red", 1}, {"Yellow", 1}, {"Pink", 1}, {"Lime", 1}},
               {"Tan"}, false, 192.8);

  // While Yellow is soloed, the board shows it: every other button in play wears its muted
  // panel (Red was muted by hand before), Yellow alone its solo badge.
  const nlohmann::json solo = nlohmann::json::parse(folder.read("solo.json"));
  std::vector<std::string> marks;
  for (const auto& o : solo["objects"]) {
    const std::string path = o["path"];
    const bool mark = path.size() > 6 && (path.ends_with("/Muted") || path.ends_with("/Solo"));
    if (mark && o["active"].get<bool>()) marks.push_back(path.substr(std::string(kGrid).size()));
  }
  std::sort(marks.begin(), marks.end());
  EXPECT_EQ(marks, (std::vector<std::string>{"Blue/Pad/Muted", "Orange/Pad/Muted", "Purple/Pad/Muted", "Red/Pad/Muted",
                                              "Yellow/Pad/Solo"}));
}

// The dark board, vector-clip mode: each button's loops follow each other on the audio clock;
// Gold removed and pressed again starts a second chain on the same grid.
TEST_F(SoundboardSessionTest, ThreeMinutesOnTheDarkBoardChainEveryLoop) {
  std::ostringstream s;
  s << "wait 1.21\ntap **/Slot_Black\nwait 3.07\ntap **/Slot_Gold\nwait 6.66\ntap **/Slot_Green\n"
    << "wait 19.19\ntap **/Slot_Gizmet\nwait 0.61\ntap **/Slot_Gizmet\nwait 0.4\ntap " << kPopup << "Focus\n"
    << "wait 12.2\ntap **/Slot_Gizmet\nwait 0.4\ntap " << kPopup << "Focus\n"
    << "wait 27.7\ntap **/Slot_Gold\nwait 0.4\ntap " << kPopup << "Remove\n"
    << "wait 23.45\ntap **/Slot_Siver\nwait 16.02\ntap **/Slot_Gold\n"
    << "wait 70\nquit\n";
  playAndCheck("scenes/soundboard_dark.json", s.str(),
               {{"Black", 1}, {"Gold", 2}, {"Green", 1}, {"Gizmet", 1}, {"Siver", 1}}, {}, true, 181.31);
}

}  // namespace
}  // namespace vrinko::e2e
