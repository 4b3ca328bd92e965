// The authored frame-key sequences: each loop fills the 5.0 s loop exactly, on the beat, and
// names pictures the art generator makes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "game/animation/performer_frame_keys.h"

namespace vrinko::game::testing {
namespace {

// Checks the authored performer data in the forms it is handed out: key lists by identity and
// loop, and JSON entries that name a picture file for a look. The tests go through
// performerIdentities(), so a new identity is covered as soon as it is listed there. Both forms
// must agree, since the JSON is expected to carry the same keys and durations as the lists.
TEST(PerformerFrameKeys, EveryLoopFillsTheLoopLengthOnTheBeatGrid) {
  const std::set<std::string> frameKeys = {"idle", "mouth_open", "mouth_wide", "lean_left", "lean_right", "blink"};
  for (const auto& id : performerIdentities()) {
    for (int loop : {1, 2}) {
      const auto keys = performerFrameKeys(id, loop);
      SCOPED_TRACE(id + " loop " + std::to_string(loop));
      EXPECT_GE(keys.size(), 8u);
      EXPECT_LE(keys.size(), 12u);
      float total = 0;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(frameKeys.count(keys[i].key)) << keys[i].key;
        // Half beats at least, and whole half beats: 0.3125 s steps are exact in binary.
        EXPECT_GE(keys[i].duration, kPerformerBeat / 2);
        EXPECT_EQ(std::fmod(keys[i].duration, kPerformerBeat / 2), 0.0f);
        if (i > 0) {
          EXPECT_NE(keys[i].key, keys[i - 1].key) << "a key repeated is no movement";
        }
        total += keys[i].duration;
      }
      // Exact equality works because the sum is built from 0.3125 s steps without rounding:
      // sixteen of them give 5.0.
      EXPECT_EQ(total, kPerformerLoopLength);
    }
  }
}

TEST(PerformerFrameKeys, LoopsDifferAndRolesDiffer) {
  // Joins key and duration, so two sequences with the same pictures but different timing still
  // count as different.
  auto names = [](const std::vector<FrameKeySpec>& ks) {
    std::vector<std::string> out;
    for (const auto& k : ks) out.push_back(k.key + ":" + std::to_string(k.duration));
    return out;
  };
  EXPECT_NE(names(performerFrameKeys("Orange", 1)), names(performerFrameKeys("Orange", 2)));
  EXPECT_NE(names(performerFrameKeys("Orange", 1)), names(performerFrameKeys("Red", 1)));
  // An unknown identity gives an empty list and an empty role instead of an error.
  EXPECT_TRUE(performerFrameKeys("Nobody", 1).empty());
  EXPECT_EQ(performerRole("Nobody"), "");
}

TEST(PerformerFrameKeys, NameGeneratedPicturesInBothLooks) {
  const std::filesystem::path generated = VRINKO_GENERATED_DIR;
  // Without the generated art the test is reported as skipped, not failed.
  if (!std::filesystem::exists(generated / "art/performers")) GTEST_SKIP() << "art not generated in " << generated;
  for (const auto& id : performerIdentities())
    for (const char* look : {"cute", "horror"})
      for (int loop : {1, 2})
        for (const auto& entry : performerKeysJson(id, look, loop)) {
          const auto path = entry.at("index").get<std::string>();
          EXPECT_TRUE(std::filesystem::exists(generated / path)) << path;
        }
}

TEST(PerformerFrameKeys, JsonIsTheFormOfTheKeyFields) {
  const auto j = performerKeysJson("Blue", "horror", 2);
  const auto keys = performerFrameKeys("Blue", 2);
  // Stops on a size mismatch before the first entries are compared.
  ASSERT_EQ(j.size(), keys.size());
  // The path is made of identity, look and key: a key "idle" would give
  // art/performers/Blue_horror_idle.svg.
  EXPECT_EQ(j[0].at("index"), "art/performers/Blue_horror_" + keys[0].key + ".svg");
  EXPECT_EQ(j[0].at("duration").get<float>(), keys[0].duration);
}

}  // namespace
}  // namespace vrinko::game::testing
