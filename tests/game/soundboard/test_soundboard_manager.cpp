// The soundboard's conductor: the clock started a second after the first press, every button
// starting on a boundary and replaying on every boundary after it, the lists and the count the
// record button hears, the limit of seven, solo and mute over waiting and playing buttons, and
// what removing the soloed or the last button does.
#include "board_fixture.h"

namespace vrinko::game::test {
namespace {

using Boards = BoardTest;

// The first press starts the clock one second later from the beginning of its loop; the button
// starts at that first boundary, on the boundary's own sample, and a button pressed while the
// loop runs waits for the next boundary, where every playing button replays with it.
TEST_F(Boards, TheClockStartsASecondAfterTheFirstPressAndButtonsStartOnBoundaries) {
  buildBoard(3);
  const std::int64_t delay = audio->scheduleSample() - std::llround(audio->dueTime() * kRate);
  const double pressed = now();
  buttons[0]->ClickMe();
  EXPECT_EQ(stateOf(buttons[0]), "Waiting");
  EXPECT_TRUE(buttons[0]->ImBeingPlayed);
  runUntil(pressed + 1.0 - 2.0 / kBoardFps);
  EXPECT_EQ(clockState(), "Inactive") << "nothing runs before the second is over";
  runUntil(pressed + 1.0);
  EXPECT_EQ(clockState(), "Loop");
  EXPECT_EQ(stateOf(buttons[0]), "Loop1");
  ASSERT_EQ(board->ActiveList.size(), 1u);

  // Half a loop later a second button waits; the next boundary ("Loop2") starts it and replays
  // the first.
  runFor(0.4);
  buttons[1]->ClickMe();
  EXPECT_EQ(stateOf(buttons[1]), "Waiting");
  EXPECT_EQ(board->WaitingList.size(), 1u);
  runUntil(pressed + 2.0);
  EXPECT_EQ(stateOf(buttons[0]), "Loop2");
  EXPECT_EQ(stateOf(buttons[1]), "Loop2");
  EXPECT_TRUE(board->WaitingList.empty());
  runUntil(pressed + 4.5);

  const auto all = voices();
  const std::int64_t first = std::llround((pressed + 1.0) * kRate) + delay;
  const std::vector<std::pair<std::string, std::vector<std::int64_t>>> expected = {
      {"Slot0_1", {first, first + 2 * kRate}},
      {"Slot0_2", {first + kRate, first + 3 * kRate}},
      {"Slot1_1", {first + 2 * kRate}},
      {"Slot1_2", {first + kRate, first + 3 * kRate}},
  };
  for (const auto& [name, samples] : expected) {
    SCOPED_TRACE(name);
    const auto started = of(all, name);
    ASSERT_EQ(started.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(started[i].sample, samples[i]) << "start " << i;
  }
  EXPECT_TRUE(of(all, "Slot2_1").empty());
}

// The count told to the record button is waiting + playing after every change of the lists; a
// boundary that moves buttons over reports the same number again.
TEST_F(Boards, TheCountIsWaitingPlusPlayingAfterEveryChange) {
  buildBoard(3);
  buttons[0]->ClickMe();
  buttons[1]->ClickMe();
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2}));
  runFor(1.1);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 2}));
  buttons[1]->DismissMe();
  buttons[0]->DismissMe();
  EXPECT_EQ(counts.back(), 0);
  EXPECT_EQ(board->InPlayCount(), 0);

  SoundboardContext::of(world()).OnUpdateCounList.reset();
  buttons[2]->ClickMe();  // no listener: nothing to tell, nothing breaks
  EXPECT_EQ(board->InPlayCount(), 1);
}

// Seven buttons may be in play; the eighth press is refused with the shake, the failure haptic
// and the board's error message, and changes nothing else until one of the seven leaves.
TEST_F(Boards, TheEighthButtonIsRefusedUntilOneLeaves) {
  buildBoard(9);
  for (int i = 0; i < 7; ++i) buttons[i]->ClickMe();
  EXPECT_EQ(board->InPlayCount(), 7);
  runFor(1.2);  // some of them play, none waits
  haptics->clearRecord();

  buttons[7]->ClickMe();
  EXPECT_FALSE(buttons[7]->ImBeingPlayed);
  EXPECT_EQ(stateOf(buttons[7]), "Shake");
  EXPECT_EQ(errorMessage->currentStateName(), "Show");
  EXPECT_EQ(haptics->played(), (std::vector<HapticPattern>{HapticPattern::Failure}));
  EXPECT_EQ(board->InPlayCount(), 7);
  EXPECT_EQ(counts.back(), 7);

  buttons[3]->DismissMe();
  buttons[8]->ClickMe();
  EXPECT_TRUE(buttons[8]->ImBeingPlayed);
  EXPECT_EQ(stateOf(buttons[8]), "Waiting");
  EXPECT_EQ(board->InPlayCount(), 7);
  buttons[7]->ClickMe();
  EXPECT_FALSE(buttons[7]->ImBeingPlayed) << "full again";
}

// Solo mutes every other button, the waiting ones too, and shows the soloed one as such; solo
// off unmutes them all. Focused ignores waiting buttons and is true with nobody playing.
TEST_F(Boards, SoloAndMuteReachWaitingButtonsToo) {
  buildBoard(4);
  EXPECT_TRUE(board->Focused(buttons[0])) << "nobody plays";
  buttons[0]->ClickMe();
  buttons[1]->ClickMe();
  runFor(1.1);
  buttons[2]->ClickMe();  // waits for the next boundary
  ASSERT_EQ(board->WaitingList.size(), 1u);

  buttons[0]->FocusUnFocusMe();
  EXPECT_TRUE(unmuted(buttons[0]));
  EXPECT_TRUE(muted(buttons[1]));
  EXPECT_TRUE(muted(buttons[2])) << "the waiting button is muted too";
  EXPECT_TRUE(unmuted(buttons[3])) << "an idle button is left alone";
  EXPECT_TRUE(board->Focused(buttons[0]));
  EXPECT_FALSE(board->Focused(buttons[1]));
  world().step();
  EXPECT_TRUE(buttons[0]->IsFocused());
  EXPECT_FALSE(buttons[1]->IsFocused());

  buttons[0]->FocusUnFocusMe();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(unmuted(buttons[i])) << i;
  EXPECT_FALSE(buttons[0]->IsFocused());

  // Every playing neighbour muted by hand: the button counts as focused.
  buttons[1]->MuteUnMuteMe();
  EXPECT_TRUE(muted(buttons[1]));
  EXPECT_TRUE(board->Focused(buttons[0]));
  buttons[1]->MuteUnMuteMe();
  EXPECT_TRUE(unmuted(buttons[1]));
}

// Mute and unmute reach both of a button's players (the second one it made for itself).
TEST_F(Boards, MuteAndUnmuteReachBothPlayers) {
  buildBoard(2);
  buttons[0]->ClickMe();
  buttons[0]->MuteMe();
  for (const auto& p : buttons[0]->audioSources) EXPECT_TRUE(p->mute);
  ASSERT_EQ(buttons[0]->audioSources.size(), 2u) << "a second player joins the one on the button";
  buttons[0]->UnMuteMe();
  for (const auto& p : buttons[0]->audioSources) EXPECT_FALSE(p->mute);
}

// Removing the soloed button (every other playing button muted) unmutes the rest; removing the
// last button in play stops the clock.
TEST_F(Boards, RemovingTheSoloedAndTheLastButton) {
  buildBoard(3);
  for (int i = 0; i < 3; ++i) buttons[i]->ClickMe();
  runFor(1.1);
  buttons[1]->FocusMe();
  ASSERT_TRUE(muted(buttons[0]));
  ASSERT_TRUE(muted(buttons[2]));

  buttons[1]->DismissMe();
  EXPECT_FALSE(buttons[1]->ImBeingPlayed);
  EXPECT_EQ(stateOf(buttons[1]), "Idle");
  EXPECT_TRUE(unmuted(buttons[0]));
  EXPECT_TRUE(unmuted(buttons[2]));
  EXPECT_EQ(clockState(), "Loop") << "two still play";

  buttons[0]->DismissMe();
  EXPECT_EQ(clockState(), "Loop");
  buttons[2]->DismissMe();
  EXPECT_EQ(clockState(), "Inactive");
  EXPECT_EQ(board->InPlayCount(), 0);
  EXPECT_EQ(counts.back(), 0);
  EXPECT_FALSE(buttons[2]->audioSources[0]->isPlaying());
}

// A press and its removal before the delayed start: the start belongs to a board that was
// stopped since, so the clock stays off; a new press starts it a second after itself, and the
// button is not restarted under its own loop by the stale start.
TEST_F(Boards, AStartMadePointlessByAStopStartsNothing) {
  buildBoard(2);
  buttons[0]->ClickMe();
  runFor(0.5);
  buttons[0]->DismissMe();
  runFor(0.4);
  const double second = now();
  buttons[1]->ClickMe();
  runFor(0.3);
  EXPECT_EQ(clockState(), "Inactive") << "the first press's start was dropped with its stop";
  runUntil(second + 1.0);
  EXPECT_EQ(clockState(), "Loop");
  runFor(2.5);
  const auto started = of(voices(), "Slot1_1");
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].sample - started[0].sample, 2 * kRate) << "one whole clip later, never restarted";
}

// Refresh brings every button back to idle (sound stopped, unmuted, no haptic), empties the
// lists, stops the clock, hides the popup, plays the entrance wave and reports 0, also on an
// empty board.
TEST_F(Boards, RefreshClearsTheBoardAndReplaysTheWave) {
  buildBoard(3);
  runFor(0.5);  // the entrance wave of the first frame is over
  for (MusicSlot* m : buttons) m->animator->play("Idle");
  board->Refresh();
  EXPECT_EQ(counts, (std::vector<std::int32_t>{0}));
  runFor(0.2);
  for (MusicSlot* m : buttons) EXPECT_EQ(stateOf(m), "Appear") << m->object().name();

  buttons[0]->ClickMe();
  buttons[1]->ClickMe();
  runFor(1.1);
  buttons[1]->MuteMe();
  buttons[0]->ClickMe();  // opens the popup
  runFor(0.2);
  ASSERT_TRUE(popup->IsShown());
  haptics->clearRecord();
  board->Refresh();
  EXPECT_TRUE(haptics->played().empty());
  EXPECT_EQ(clockState(), "Inactive");
  EXPECT_EQ(board->InPlayCount(), 0);
  EXPECT_EQ(counts.back(), 0);
  EXPECT_EQ(popupObject->getComponent<Animator>()->currentStateName(), "Hide");
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(buttons[i]->ImBeingPlayed);
    EXPECT_TRUE(unmuted(buttons[i]));
    for (const auto& p : buttons[i]->audioSources) EXPECT_FALSE(p->isPlaying());
  }
}

}  // namespace
}  // namespace vrinko::game::test
