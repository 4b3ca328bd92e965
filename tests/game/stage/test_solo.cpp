// Mute and solo across the stage: the overlay manager's focus and the slots' mute flags.
#include <gtest/gtest.h>

#include "stage/stage_fixture.h"

namespace vrinko::game::test {
namespace {

// Checks how mute flags and the solo mark stay in step on a stage of four slots. A solo can come
// from a placement, the only-me button, muting by hand or a dismissal, and each path is followed
// by a look at the overlay manager's focus, the slots' flags and the button colours. A yellow
// only-me graphic marks the soloed slot and a red mute graphic a muted one. The last test goes
// round the manager to set flags that no solo explains.
constexpr Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr Color kRed{1, 0, 0, 1};

class SoloTest : public StageTest {
 protected:
  void SetUp() override {
    buildStage(4);
    world.step();
  }
  Color soloColour(int i) const { return live(overlayOf(i)->OnlyMe).color; }
  // What the overlay's mute button does.
  void pressMute(int i) {
    // MuteMe flips the slot's flag, so a second press unmutes. The update has to follow it,
    // because that is where the manager finds out whether one performer is left audible.
    slots.at(static_cast<std::size_t>(i))->MuteMe();
    overlays->UpdateMutedCharacters();
  }
};

TEST_F(SoloTest, TheFirstPerformerIsSoloedAndASecondPlacementClearsTheMarkWithoutMuting) {
  drop(0, "A");
  EXPECT_EQ(soloColour(0), kYellow);
  EXPECT_TRUE(overlays->IsVocelFocused(slots[0]));
  drop(1, "B");
  EXPECT_EQ(soloColour(0), Color::white());
  EXPECT_FALSE(overlays->IsSomeVocelFocused());
  EXPECT_FALSE(muted(0));
  EXPECT_FALSE(muted(1));
}

TEST_F(SoloTest, OnlyMeMutesTheOthersAndASecondPressMakesEverybodyAudible) {
  drop(0, "A");
  drop(1, "B");
  drop(2, "C");
  overlays->OnOnlyMeClicked(overlayOf(0));
  EXPECT_FALSE(muted(0));
  EXPECT_TRUE(muted(1));
  EXPECT_TRUE(muted(2));
  EXPECT_EQ(soloColour(0), kYellow);
  EXPECT_EQ(live(overlayOf(1)->Mute).color, kRed);
  EXPECT_EQ(live(overlayOf(2)->Mute).color, kRed);
  EXPECT_FALSE(live(performerOn(1).mainSprite).enabled()) << "a muted performer shows its muted picture";

  overlays->OnOnlyMeClicked(overlayOf(0));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(muted(i)) << "slot " << i;
  EXPECT_EQ(soloColour(0), Color::white());
  EXPECT_FALSE(overlays->IsSomeVocelFocused());
}

TEST_F(SoloTest, MutingAllButOneByHandSolosItAndUnmutingAnotherReleasesTheSolo) {
  drop(0, "A");
  drop(1, "B");
  drop(2, "C");
  pressMute(0);
  EXPECT_FALSE(overlays->IsSomeVocelFocused()) << "two are still audible";
  // Now only C is audible among the three performers. Slot 3 is free and was never muted, yet it
  // does not prevent the solo.
  pressMute(1);
  EXPECT_TRUE(overlays->IsVocelFocused(slots[2]));
  EXPECT_EQ(soloColour(2), kYellow);

  pressMute(1);  // B audible again
  EXPECT_FALSE(overlays->IsSomeVocelFocused());
  EXPECT_TRUE(muted(0)) << "releasing the solo this way changes no mute flag";
  EXPECT_FALSE(muted(1));
  EXPECT_FALSE(muted(2));
}

TEST_F(SoloTest, DismissingTheSoloedPerformerUnmutesTheOthers) {
  drop(0, "A");
  drop(1, "B");
  drop(2, "C");
  // The solo sits on the middle slot, so the others to be unmuted lie on both sides of it.
  overlays->OnOnlyMeClicked(overlayOf(1));
  ASSERT_TRUE(muted(0));
  slots[1]->DismissMe();
  EXPECT_FALSE(overlays->IsSomeVocelFocused());
  EXPECT_FALSE(muted(0));
  EXPECT_FALSE(muted(2));
}

TEST_F(SoloTest, TheLastPerformerLeftAfterDismissalsIsSoloed) {
  drop(0, "A");
  drop(1, "B");
  slots[0]->DismissMe();
  EXPECT_TRUE(overlays->IsVocelFocused(slots[1]));
}

class SoloFreeSlotTest : public SoloTest, public ::testing::WithParamInterface<bool> {};

// Dismissing a performer unmutes the others only when every other slot's first player is muted,
// free slots included.
TEST_P(SoloFreeSlotTest, ADismissalUnmutesTheOthersOnlyWhenNoOtherSlotIsAudible) {
  const bool freeSlotsMuted = GetParam();
  drop(0, "A");
  drop(1, "B");
  // The second drop has already released A's solo, so B is muted while nobody is focused.
  slots[1]->_Mute();  // muted without the overlay manager: no solo
  if (freeSlotsMuted) {
    slots[2]->SetAudioMute(true);
    slots[3]->SetAudioMute(true);
  }
  ASSERT_FALSE(overlays->IsSomeVocelFocused());
  // Capture starts just before the dismissal, so lines logged by the drops cannot satisfy the
  // search.
  Log::beginCapture();
  slots[0]->DismissMe();
  const auto lines = Log::endCapture();
  // With the free slots left audible, slot 2 is found, the log names Vocel2 and B stays muted.
  // With slots 2 and 3 muted as well, no other slot is audible and B is unmuted.
  EXPECT_EQ(muted(1), !freeSlotsMuted);
  const std::string expected = freeSlotsMuted ? "You are the only one singing" : "You are not the only one singing Vocel2";
  bool found = false;
  for (const auto& l : lines) found = found || l.text == expected;
  EXPECT_TRUE(found) << expected;
}

INSTANTIATE_TEST_SUITE_P(FreeSlots, SoloFreeSlotTest, ::testing::Bool());

}  // namespace
}  // namespace vrinko::game::test
