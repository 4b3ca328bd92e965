// One button's two ways to sound and the slot popup: the vector-clip mode's chain of loops on
// the audio clock (each loop exactly one loop after the one before, a sounding loop never
// restarted), the popup's place and arrows by grid index, its lit buttons, and a hide that is
// not replayed.
#include <cmath>
#include <functional>

#include "board_fixture.h"

namespace vrinko::game::test {
namespace {

using Buttons = BoardTest;

// In vector-clip mode the first boundary starts Sound1 and schedules Sound2 one loop later on
// the audio clock; from then on the loops alternate, each exactly one loop after the last, and
// no loop is started twice.
TEST_F(Buttons, VectorClipLoopsFollowEachOtherExactlyOneLoopApart) {
  buildBoard(2, /*swf=*/true);
  buttons[0]->ClickMe();
  runFor(1.5);
  buttons[1]->ClickMe();  // joins on the second boundary, a "Loop2"
  runFor(8.0);
  const auto all = voices();
  for (int b = 0; b < 2; ++b) {
    SCOPED_TRACE("button " + std::to_string(b));
    std::vector<BoardVoice> mine;
    for (const auto& v : all)
      if (v.object == buttons[b]->object().path()) mine.push_back(v);
    ASSERT_GE(mine.size(), 6u);
    EXPECT_EQ(mine[0].clip, b == 0 ? "Slot0_1" : "Slot1_2") << "the boundary's own loop comes first";
    for (std::size_t i = 1; i < mine.size(); ++i) {
      EXPECT_EQ(mine[i].sample - mine[i - 1].sample, kRate) << "loop " << i;
      EXPECT_NE(mine[i].clip, mine[i - 1].clip) << "the two loops take turns";
    }
  }
  // Both buttons keep one grid: the second started a whole number of loops after the first.
  EXPECT_EQ((of(all, "Slot1_2")[0].sample - of(all, "Slot0_1")[0].sample) % kRate, 0);
}

// A boundary state whose loop still sounds leaves it alone, and states other than the two loops
// start nothing.
TEST_F(Buttons, AVectorClipLoopStillSoundingIsNotRestarted) {
  buildBoard(1, /*swf=*/true, /*clipSeconds=*/3.0);
  MusicSlot* m = buttons[0];
  m->ClickMe();
  runFor(1.1);  // the first boundary: Sound1 sounds for 3 s
  ASSERT_TRUE(m->audioSources[0]->isPlaying());
  const double at = now();
  for (const char* state : {"Loop1", "Waiting", "Idle"}) m->Play(state);
  runFor(0.2);
  const auto all = voices();
  for (const auto& v : all) {
    const double t = static_cast<double>(v.sample) / kRate;
    EXPECT_FALSE(t > at && t < at + 0.2) << v.clip << " started by a replayed state at " << t;
  }
  ASSERT_FALSE(of(all, "Slot0_1").empty());
  EXPECT_EQ(of(all, "Slot0_1").size(), 1u);
}

// A silent player is started by its boundary state in vector-clip mode, and Loop2 goes to the
// second player.
TEST_F(Buttons, AVectorClipBoundaryStartsASilentPlayer) {
  buildBoard(1, /*swf=*/true);
  MusicSlot* m = buttons[0];
  m->Play("Loop2");
  world().step();
  EXPECT_TRUE(m->audioSources[1]->isPlaying());
  // Sound1 waits for its sample one loop later; a waiting player counts as playing, so the next
  // "Loop1" boundary will not start it a second time.
  EXPECT_TRUE(m->audioSources[0]->isPlaying());
  runFor(1.2);
  const auto all = voices();
  ASSERT_EQ(of(all, "Slot0_2").size(), 1u);
  ASSERT_EQ(of(all, "Slot0_1").size(), 1u);
  EXPECT_EQ(of(all, "Slot0_1")[0].sample - of(all, "Slot0_2")[0].sample, kRate);
}

struct PopupCase {
  int pos;
  float x, y;      // the popup's place without the offset
  bool downArrow;  // the popup stands above the button and points down
  float arrowX;    // where the visible arrow stands (NAN: not moved)
};

// The popup's place and arrow by grid index: rows below the button except the bottom row, the
// outer columns pulled inwards with the arrow moved outwards; an index past the grid puts the
// popup at the offset and leaves the arrows where they were.
TEST_F(Buttons, ThePopupStandsByItsButtonWithTheArrowPointingAtIt) {
  buildBoard(1);
  const Vec2 offset{10, -20};
  const PopupCase cases[] = {
      {7, 0, -110, false, 0},       {19, 405, -162, true, 135}, {0, -405, 160, false, -135},
      {13, 270, -380, false, 0},    {16, -270, -162, true, 0},  {20, 0, 0, false, NAN},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.pos));
    arrowUp->transform().setLocalPosition({-999, 0, 0});
    arrowDown->transform().setLocalPosition({-999, 0, 0});
    popup->ShowPopup(c.pos, offset);
    const Vec3 at = popupObject->transform().localPosition();
    EXPECT_FLOAT_EQ(at.x, offset.x + c.x);
    EXPECT_FLOAT_EQ(at.y, offset.y + c.y);
    EXPECT_EQ(arrowUp->activeSelf(), !c.downArrow);
    EXPECT_EQ(arrowDown->activeSelf(), c.downArrow);
    const Object* shown = c.downArrow ? arrowDown : arrowUp;
    const Vec3 arrow = shown->transform().localPosition();
    if (std::isnan(c.arrowX)) {
      EXPECT_FLOAT_EQ(arrow.x, -999) << "not moved";
    } else {
      EXPECT_FLOAT_EQ(arrow.x, c.arrowX);
      EXPECT_FLOAT_EQ(arrow.y, c.downArrow ? -PopupManager::kArrowY : PopupManager::kArrowY);
    }
    EXPECT_EQ(popupObject->getComponent<Animator>()->currentStateName(), "Appear");
  }
}

// Pressing a button in play opens its popup and changes nothing else; the popup's mute and solo
// pictures light up exactly while pressing them would change something.
TEST_F(Buttons, APlayingButtonOpensItsPopupWithLitButtons) {
  buildBoard(20);
  buttons[19]->ClickMe();
  buttons[7]->ClickMe();
  runFor(1.1);
  const auto counted = counts.size();
  buttons[19]->ClickMe();
  EXPECT_EQ(SoundboardContext::of(world()).current_MusicSlot.get(), buttons[19]);
  EXPECT_EQ(buttons[19]->MyPos, 19);
  EXPECT_FLOAT_EQ(popupObject->transform().localPosition().y, -162);
  EXPECT_EQ(counts.size(), counted) << "the lists did not change";
  auto lit = [](const Handle<Image>& icon) { return icon->object().getComponent<GradientEffect>()->overlay->activeSelf(); };
  EXPECT_TRUE(lit(popup->MuteIcon)) << "it sounds: mute would change it";
  EXPECT_TRUE(lit(popup->FocusIcon)) << "another one is heard: solo would change it";

  popup->Focus_UnFocus_Current();
  EXPECT_TRUE(muted(buttons[7]));
  EXPECT_FALSE(lit(popup->FocusIcon)) << "soloed already";
  popup->Mute_Unmute_Current();
  EXPECT_TRUE(muted(buttons[19]));
  EXPECT_FALSE(lit(popup->MuteIcon));
  EXPECT_FALSE(lit(popup->FocusIcon)) << "every other button is still muted: solo has nothing to change";

  popup->Remove_Current();
  EXPECT_FALSE(buttons[19]->ImBeingPlayed);
  EXPECT_TRUE(unmuted(buttons[7])) << "nobody left heard: the rest unmute";
}

struct LateActionCase {
  const char* what;
  void (PopupManager::*action)();
};

// Remove starts the popup's hide; a second popup button pressed while it shrinks (or after)
// acts on nothing: the removed button stays idle and unmuted and the others keep sounding. A
// popup left open on a button that went idle another way does not act either.
TEST_F(Buttons, PopupButtonsActOnlyWhileOpenOnAPlayingButton) {
  const LateActionCase cases[] = {
      {"solo", &PopupManager::Focus_UnFocus_Current},
      {"mute", &PopupManager::Mute_Unmute_Current},
      {"remove again", &PopupManager::Remove_Current},
  };
  buildBoard(3);
  for (const LateActionCase& c : cases) {
    SCOPED_TRACE(c.what);
    buttons[0]->ClickMe();
    buttons[1]->ClickMe();
    runFor(1.1);
    buttons[0]->ClickMe();
    runFor(0.2);
    ASSERT_TRUE(popup->IsOpen());
    popup->Remove_Current();
    ASSERT_FALSE(buttons[0]->ImBeingPlayed);
    ASSERT_FALSE(popup->IsOpen()) << "hiding";
    std::invoke(c.action, popup);
    EXPECT_FALSE(buttons[0]->ImBeingPlayed);
    EXPECT_TRUE(unmuted(buttons[0]));
    EXPECT_TRUE(unmuted(buttons[1])) << "the one left playing is still heard";
    runFor(0.3);
    std::invoke(c.action, popup);
    EXPECT_TRUE(unmuted(buttons[1]));
    buttons[0]->ClickMe();
    EXPECT_TRUE(unmuted(buttons[0])) << "pressed again, it comes back heard";
    runFor(1.1);
    buttons[0]->ClickMe();
    runFor(0.2);
    ASSERT_TRUE(popup->IsOpen());
    buttons[0]->DismissMe_Refresh();  // idle by the board's refresh, its popup still up
    std::invoke(c.action, popup);
    EXPECT_FALSE(buttons[0]->ImBeingPlayed);
    EXPECT_TRUE(unmuted(buttons[1]));
    board->Refresh();
    runFor(0.5);
  }
}

struct ActiveLookCase {
  const char* what;
  void (PopupManager::*press)();
  Handle<Object> PopupManager::*look;
};

// A mute or solo that is on shows its lit "on" look, never only the plain grey button; pressing
// it again turns the look off.
TEST_F(Buttons, AnActiveMuteOrSoloShowsLit) {
  buildBoard(3);
  auto onLook = [&](const Handle<Image>& icon) {
    Object* look = world().createObject("On", &icon->object());
    look->setActive(false);
    return Handle<Object>(look);
  };
  popup->MuteOn = onLook(popup->MuteIcon);
  popup->FocusOn = onLook(popup->FocusIcon);
  const ActiveLookCase cases[] = {
      {"mute", &PopupManager::Mute_Unmute_Current, &PopupManager::MuteOn},
      {"solo", &PopupManager::Focus_UnFocus_Current, &PopupManager::FocusOn},
  };
  buttons[0]->ClickMe();
  buttons[1]->ClickMe();
  runFor(1.1);
  for (const ActiveLookCase& c : cases) {
    SCOPED_TRACE(c.what);
    buttons[0]->ClickMe();
    runFor(0.2);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_FALSE(std::invoke(c.look, popup)->activeSelf()) << "off: the plain look";
    std::invoke(c.press, popup);
    EXPECT_TRUE(std::invoke(c.look, popup)->activeSelf()) << "on: lit";
    popup->HidePopup();
    runFor(0.3);
    buttons[0]->ClickMe();
    runFor(0.2);
    EXPECT_TRUE(std::invoke(c.look, popup)->activeSelf()) << "still on when the popup opens again";
    std::invoke(c.press, popup);
    EXPECT_FALSE(std::invoke(c.look, popup)->activeSelf());
    popup->HidePopup();
    runFor(0.3);
  }
}

// Hiding plays "Hide" once; hiding an already hidden popup does not replay it.
TEST_F(Buttons, HidingAHiddenPopupDoesNotReplayHide) {
  buildBoard(1);
  Animator* a = popupObject->getComponent<Animator>();
  popup->HidePopup();
  EXPECT_EQ(a->currentStateName(), "Hidden") << "never shown";
  popup->ShowPopup(3, {});
  runFor(0.2);
  ASSERT_TRUE(popup->IsShown());
  popup->HidePopup();
  EXPECT_EQ(a->currentStateName(), "Hide");
  runFor(0.3);
  ASSERT_FALSE(popup->IsShown());
  const double hideTime = a->currentStateInfo().time;
  popup->HidePopup();
  EXPECT_DOUBLE_EQ(a->currentStateInfo().time, hideTime) << "not restarted";
}

}  // namespace
}  // namespace vrinko::game::test
