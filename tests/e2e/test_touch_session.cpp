// The Original stage played with fingers in a headless session (the script's finger commands):
// two fingers drag two icons at once and each brings its own performer onto its own slot, both
// voices on the stage's loop grid; a third finger that comes down meanwhile places nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/session_process.h"
#include "voice_log.h"

namespace vrinko::e2e {
namespace {

constexpr std::int64_t kLoop = 240000;  // one loop: 5.0 s at 48 kHz

TEST(TouchSession, TwoFingersPlaceTwoPerformersOnTheGridAndAThirdChangesNothing) {
  SessionFolder folder{"touch"};
  folder.write("session.txt",
               "wait 1\n"
               "finger 0 down Canvas/Tray/Icons/Icon_Orange\n"
               "finger 1 down Canvas/Tray/Icons/Icon_Blue\n"
               "finger 0 move PositionParent/Holder2/Vocel\n"
               "finger 1 move PositionParent/Holder5/Vocel\n"
               "finger 2 down Canvas/Tray/Icons/Icon_Green\n"  // a third finger, while two drag
               "finger 2 move PositionParent/Holder3/Vocel\n"
               "finger 0 up\n"
               "finger 1 up\n"
               "finger 2 up\n"
               "wait 12\n"
               "dump placed.json\n"
               "quit\n");
  const auto r = folder.run(
      "--headless --scene scenes/stage_original.json --data-dir data --size 1280x720 --script session.txt "
      "--voice-log voices.csv");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

  std::vector<std::string> placedOn;
  const nlohmann::json placed = nlohmann::json::parse(folder.read("placed.json"));
  for (const auto& o : placed["objects"]) {
    const auto& types = o["components"];
    if (std::find(types.begin(), types.end(), "Character") == types.end()) continue;
    const std::string path = o["path"];
    placedOn.push_back(path.substr(0, path.rfind('/')));
  }
  std::sort(placedOn.begin(), placedOn.end());
  EXPECT_EQ(placedOn, (std::vector<std::string>{"PositionParent/Holder2", "PositionParent/Holder5"}))
      << "each finger placed its performer on its own slot, the third none";

  const auto voices = vrinko::testing::readVoiceLog(folder.path("voices.csv"));
  std::vector<std::int64_t> two, five;
  for (const auto& v : voices) {
    if (v.object == "PositionParent/Holder2") two.push_back(v.sample);
    if (v.object == "PositionParent/Holder5") five.push_back(v.sample);
  }
  ASSERT_FALSE(two.empty());
  ASSERT_FALSE(five.empty());
  EXPECT_EQ((five[0] - two[0]) % kLoop, 0) << "both voices start on the loop grid";
  EXPECT_GE(two.size(), 2u) << "and go on singing";
}

}  // namespace
}  // namespace vrinko::e2e
