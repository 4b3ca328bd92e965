// After the switch to horror the evil black performer stands where the black one stood, and the
// black icon stays locked while it does; an icon dragged after the black one (the last one in
// hand when the stage turned) is free again like every other icon whose performer the switch sent
// away. Played on every stage through the executable: the black icon, then another icon, then,
// in horror, both icons dragged to free slots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

struct StageCase {
  const char* key;
  bool builtin;
};

// Every kind of black performer: the generic one that scares half a loop in (Original and most
// stages), the vector-drawn one that waits for its second loop (Kelv5), the jester (Trebbo), and
// Drema's own transition, which holds the stage for 7 s after the switch.
const StageCase kStages[] = {
    {"stage_original", true}, {"stage_zindle", true},  {"stage_drema", true},   {"stage_snorvel", true},
    {"stage_kelv5", false},   {"stage_trebbo", false}, {"stage_mullox", false},
};

// Purple is dragged after the black icon, before the switch; once the stage has turned (and
// Drema's veil has gone), Purple and the black icon are dragged to two free slots.
const char* kScript = R"(wait 0.5
drag **/Icon_Orange PositionParent/Holder1/Vocel
drag **/Icon_Black PositionParent/Holder3/Vocel
drag **/Icon_Purple PositionParent/Holder2/Vocel
waitfor PositionParent/Holder3/Performer_Black_Horror 20
wait 7.5
drag **/Icon_Purple PositionParent/Holder5/Vocel
drag **/Icon_Black PositionParent/Holder6/Vocel
wait 6
quit
)";

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

class IconLockSession : public ::testing::TestWithParam<StageCase> {};

TEST_P(IconLockSession, TheBlackIconIsLockedWhileTheEvilOneStandsAndTheLastDraggedIconIsFree) {
  const StageCase& c = GetParam();
  SessionFolder folder{std::string("icon_lock_") + c.key};
  folder.write("session.txt", kScript);
  const std::string scene = c.builtin ? std::string("scenes/") + c.key + ".json"
                                      : std::filesystem::weakly_canonical(std::filesystem::path(VRINKO_GENERATED_DIR) /
                                                                          ".." / "stage_downloads" / c.key / "scenes" /
                                                                          (std::string(c.key) + ".json"))
                                            .string();
  const auto r = folder.run("--headless --size 480x270 --fps 30 --scene '" + scene +
                            "' --data-dir data --script session.txt --voice-log voices.csv");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

  const std::vector<Voice> voices = parseVoiceLog(folder.read("voices.csv"));
  std::int64_t firstDark = -1;
  for (const Voice& v : voices)
    if (v.clip.find("_soundDark") != std::string::npos && (firstDark < 0 || v.sample < firstDark)) firstDark = v.sample;
  ASSERT_GE(firstDark, 0) << "the stage never turned";

  // Purple, free again after the switch, sings its horror loop on its new slot; the black icon,
  // locked by the evil one, places nothing on the other.
  bool purpleInHorror = false;
  for (const Voice& v : voices) {
    if (startsWith(v.object, "PositionParent/Holder5") && startsWith(v.clip, "Purple_soundDark")) purpleInHorror = true;
    EXPECT_FALSE(startsWith(v.object, "PositionParent/Holder6"))
        << v.clip << " from the locked black icon's drop at " << v.sample;
    if (v.sample > firstDark && startsWith(v.clip, "Black_soundDark")) {
      EXPECT_TRUE(startsWith(v.object, "PositionParent/Holder3")) << "a second evil performer on " << v.object;
    }
  }
  EXPECT_TRUE(purpleInHorror) << "the icon dragged after the black one stayed locked";
}

INSTANTIATE_TEST_SUITE_P(Stages, IconLockSession, ::testing::ValuesIn(kStages),
                         [](const auto& p) { return std::string(p.param.key); });

}  // namespace
}  // namespace vrinko::e2e
