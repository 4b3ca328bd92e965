// Two stages in one process, each in its own world: what a stage shares between its clock, slots
// and icons belongs to that stage, so neither sees the other's performers, counts or horror.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/stage/beat_manager.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "shipped_stage.h"

namespace vrinko::game {
namespace {

std::vector<std::string> occupiedSlots(World& w) {
  std::vector<std::string> out;
  for (const auto& h : StageContext::of(w).vocels)
    if (const Vocel* v = h.get(); v && v->ImOccupied) out.push_back(v->object().parent()->name());
  return out;
}

TEST(TwoStages, EachStageKeepsItsOwnPerformersCountsAndHorror) {
  testing::ShippedStage first{"vrinko_two_stages_a"};
  testing::ShippedStage second{"vrinko_two_stages_b"};
  ASSERT_EQ(first.open(), "");
  ASSERT_EQ(second.open(), "");
  ASSERT_EQ(first.run("wait 1\n"), "");
  ASSERT_EQ(second.run("wait 1\n"), "");
  // In place of each stage's record button, which took the count's one listener at its start.
  std::vector<std::int32_t> firstCounts, secondCounts;
  StageContext::of(first.world).OnUpdateCounList = [&](std::int32_t n) { firstCounts.push_back(n); };
  StageContext::of(second.world).OnUpdateCounList = [&](std::int32_t n) { secondCounts.push_back(n); };

  ASSERT_EQ(first.run("drag **/Icon_Orange PositionParent/Holder1/Vocel\nwait 0.2\n"), "");
  ASSERT_EQ(second.run("drag **/Icon_Purple PositionParent/Holder2/Vocel\n"
                       "drag **/Icon_Blue PositionParent/Holder3/Vocel\nwait 0.2\n"),
            "");
  EXPECT_EQ(occupiedSlots(first.world), (std::vector<std::string>{"Holder1"}));
  EXPECT_EQ(occupiedSlots(second.world), (std::vector<std::string>{"Holder2", "Holder3"}));
  EXPECT_EQ(StageContext::of(first.world).ActiveCount, 1);
  EXPECT_EQ(StageContext::of(second.world).ActiveCount, 2);
  EXPECT_EQ(firstCounts, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(secondCounts, (std::vector<std::int32_t>{1, 2}));

  // One stage turns to horror; the other stays cute and keeps its performers.
  BeatManager* clock = StageContext::of(first.world).beatManager.get();
  ASSERT_NE(clock, nullptr);
  clock->Switch_to_Horror();
  ASSERT_EQ(first.run("wait 0.2\n"), "");
  ASSERT_EQ(second.run("wait 0.2\n"), "");
  EXPECT_TRUE(StageContext::of(first.world).Horrormode);
  EXPECT_FALSE(StageContext::of(second.world).Horrormode);
  EXPECT_EQ(StageContext::of(first.world).ActiveCount, 0);
  EXPECT_EQ(occupiedSlots(second.world), (std::vector<std::string>{"Holder2", "Holder3"}));
  EXPECT_EQ(StageContext::of(second.world).ActiveCount, 2);
}

}  // namespace
}  // namespace vrinko::game
