// The analytics file after a headless session that opens a stage twice from the menu: one JSON
// object a line, each level's start and end in both layers, with the game time spent on it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

TEST(AnalyticsSession, TwoStagesLeaveTheirLevelEventsWithTheirPlayTimes) {
  SessionFolder folder("analytics");
  folder.write("two_stages.txt",
               "wait 0.5\n"
               "load scenes/stage_original.json\n"
               "wait 2\n"
               "load scenes/stage_original.json\n"
               "wait 1.5\n"
               "quit\n");
  const auto r = folder.run("--headless --script two_stages.txt --data-dir data");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream file(folder.read("data/analytics.jsonl"));
  std::vector<std::string> seen;
  std::vector<int> times;
  for (std::string line; std::getline(file, line);) {
    const auto j = nlohmann::ordered_json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << "not one JSON object: " << line;
    const auto& v = j["values"];
    if (j["sdk"] == "progression") {
      seen.push_back(v["status"].get<std::string>() + " " + v["progression"].get<std::string>());
      if (v.contains("score")) times.push_back(v["score"]);
    } else {
      ASSERT_EQ(v.size(), 1u) << line;
      seen.push_back(j["event"].get<std::string>() + " " + v.begin().key());
      if (j["event"] == "Level End - PlayTime") times.push_back(v.begin().value());
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Start Level_0", "Level Start - PlayTime Level_0", "Complete Level_0",
                      "Level End - PlayTime Level_0", "Start Level_0", "Level Start - PlayTime Level_0",
                      "Complete Level_0", "Level End - PlayTime Level_0"}));
  // Game time in hundredths, within a frame or two of the script's waits.
  ASSERT_EQ(times.size(), 4u);
  for (int i : {0, 1}) EXPECT_NEAR(times[i], 200, 4) << i;
  for (int i : {2, 3}) EXPECT_NEAR(times[i], 150, 4) << i;
  EXPECT_EQ(times[0], times[1]) << "both layers report the same time";
  EXPECT_EQ(times[2], times[3]);
}

}  // namespace
}  // namespace vrinko::e2e
