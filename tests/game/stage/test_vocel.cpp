// The singer slot: drops, highlights, taps and dismissals.
#include <gtest/gtest.h>

#include "stage/stage_fixture.h"
#include "vrinko/ui/canvas.h"

namespace vrinko::game::test {
namespace {

// These tests call the slot's own methods for drags, drops, taps and dismissals, with no pointer
// events in between, and read the result from the slot, its animator state, its overlay and the
// shared StageContext. A drag is imitated by hand: IsDragging is raised, DragEnter or DragExit
// tells a slot where the pointer is, the flag falls, and Drop then delivers the release. Tests
// that only need an occupied slot take the fixture's drop() shortcut instead. Timing matters in
// the clock test alone; most others check the state straight after the call.
class VocelTest : public StageTest {
 protected:
  void SetUp() override {
    // Index 2 is the highest slot used below, so the stage needs at least three.
    buildStage(3);
    world.step();  // the overlays bind to their slots before the first frame
  }
};

TEST_F(VocelTest, OnlyTheSlotUnderThePointerTakesTheDrop) {
  IconDrag drag;
  drag.performer = performer("A");
  StageContext::of(world).CurrentCharacter = drag.performer;
  StageContext::of(world).IsDragging = true;
  slots[1]->DragEnter();
  EXPECT_EQ(slotState(1), "Selected");
  EXPECT_EQ(slotState(0), "Appear") << "the others are left alone";
  // The flag falls before Drop, so a slot has to remember from DragEnter that the pointer is over
  // it; slot 1 still accepts although no drag is running any more.
  StageContext::of(world).IsDragging = false;
  // The same release is offered to every slot, and only the earlier DragEnter tells them apart.
  for (Vocel* v : slots) v->Drop(drag);
  EXPECT_FALSE(slots[0]->ImOccupied);
  EXPECT_TRUE(slots[1]->ImOccupied);
  EXPECT_FALSE(slots[2]->ImOccupied);
  EXPECT_EQ(StageContext::of(world).ActiveCount, 1) << "one drop places one performer";
  EXPECT_FALSE(StageContext::of(world).CurrentCharacter);
  EXPECT_FALSE(slotPicture(1).enabled()) << "the empty-slot picture hides";
}

TEST_F(VocelTest, AReleaseOutsideEverySlotPlacesNothing) {
  IconDrag drag;
  drag.performer = performer("A");
  StageContext::of(world).IsDragging = true;
  slots[1]->DragEnter();
  slots[1]->DragExit();  // the drag passed over a slot and went on
  StageContext::of(world).IsDragging = false;
  for (Vocel* v : slots) v->Drop(drag);
  for (Vocel* v : slots) EXPECT_FALSE(v->ImOccupied);
  EXPECT_EQ(slotState(1), "Idle") << "the highlight went with the drag";
  EXPECT_EQ(StageContext::of(world).ActiveCount, 0);
}

TEST_F(VocelTest, AnOccupiedSlotUnderADragIsNotHighlightedAndDoesNotTakeTheDrop) {
  drop(0, "A");
  std::vector<std::string> names;
  // Listening starts after A's placement, so an empty list means that DragEnter itself played
  // nothing.
  slots[0]->onAnimationPlayed.add([&](std::string a) { names.push_back(std::move(a)); });
  IconDrag drag;
  drag.performer = performer("B");
  StageContext::of(world).IsDragging = true;
  slots[0]->DragEnter();
  EXPECT_FALSE(slots[0]->isTouching);
  EXPECT_TRUE(names.empty());
  StageContext::of(world).IsDragging = false;
  slots[0]->Drop(drag);
  EXPECT_EQ(performerOn(0).object().name(), "A");
  EXPECT_EQ(StageContext::of(world).ActiveCount, 1);
}

TEST_F(VocelTest, TheHighlightFollowsThePointerOnlyWhileAnIconIsDragged) {
  slots[0]->DragEnter();  // something other than an icon is dragged
  EXPECT_NE(slotState(0), "Selected");
  slots[0]->DragExit();

  StageContext::of(world).IsDragging = true;
  // The variant is set before the pointer enters, because the highlight and the idle state after
  // it both take their "_Horror" form from it.
  slots[0]->SetHorrorMode(true);
  slots[0]->DragEnter();
  EXPECT_EQ(slotState(0), "Selected_Horror");
  slots[0]->DragExit();
  EXPECT_EQ(slotState(0), "Idle_Horror");
}

// "Inactive" raises no boundary, so a performer that only waited for one would stay silent, and
// every later drop with it, until the stage was cleared.
TEST_F(VocelTest, APerformerPlacedWhileThePreviousOneIsLeavingStartsTheClockOneSecondLater) {
  drop(0, "A");
  stepUntil(1.5);
  ASSERT_EQ(clockState(), "Loop");
  // The first tap only opens the overlay; the second, with the overlay open, dismisses A.
  slots[0]->Tap();
  slots[0]->Tap();  // A leaves (it takes half a second) and the clock stops
  EXPECT_EQ(clockState(), "Inactive");
  ASSERT_TRUE(slots[0]->TempCharacter) << "A is still walking off";
  const double placed = world.time().time;
  drop(1, "B");
  // Checks at 0.9 and 1.1 seconds bracket the expected start, one second after the drop.
  stepUntil(placed + 0.9);
  EXPECT_TRUE(playsOf("B").empty());
  stepUntil(placed + 1.1);
  ASSERT_EQ(playsOf("B").size(), 1u);
  EXPECT_EQ(playsOf("B")[0].animation, "Loop1");
  EXPECT_DOUBLE_EQ(playsOf("B")[0].due, placed + 1.0);
  EXPECT_EQ(clockState(), "Loop");

  // A later drop is not silent either: it joins B on B's next boundary.
  stepUntil(placed + 1.4);
  // C arrives 0.4 seconds into B's first loop, so it waits for the boundary at placed + 1.0 +
  // kLoop and enters with "Loop2", in step with B, not with a "Loop1" of its own.
  drop(2, "C");
  stepUntil(placed + 2.1);
  ASSERT_EQ(playsOf("C").size(), 1u);
  EXPECT_EQ(playsOf("C")[0].animation, "Loop2");
  EXPECT_DOUBLE_EQ(playsOf("C")[0].due, placed + 1.0 + kLoop);
}

// The slot's variant and the animator state it must show right after the dismissal.
struct DismissCase {
  bool horror;
  const char* state;
};

class VocelDismissTest : public VocelTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(VocelDismissTest, AFreedSlotReappearsInItsVariant) {
  drop(0, "A");
  slots[0]->horrorMode = GetParam().horror;
  std::vector<std::string> names;
  slots[0]->onAnimationPlayed.add([&](std::string a) { names.push_back(std::move(a)); });
  int appeared = 0;
  slots[0]->onAppear.add([&] { ++appeared; });
  slots[0]->DismissMe();
  EXPECT_EQ(slotState(0), GetParam().state);
  // Listeners hear the plain name "Appear" in both variants, even where the animator is in
  // "Appear2_Horror".
  EXPECT_EQ(names, (std::vector<std::string>{"Appear"}));
  EXPECT_EQ(appeared, 1);
  EXPECT_TRUE(slotPicture(0).enabled());
}

INSTANTIATE_TEST_SUITE_P(Variants, VocelDismissTest,
                         ::testing::Values(DismissCase{false, "Appear"}, DismissCase{true, "Appear2_Horror"}));

TEST_F(VocelTest, TheFirstTapShowsTheOverlayAndHidesTheOthers) {
  drop(0, "A");
  drop(1, "B");
  slots[0]->Tap();
  EXPECT_TRUE(overlayOf(0)->activeSelf());
  // The target is the slot's parent object, not the slot itself.
  EXPECT_EQ(overlays->Target.get(), slots[0]->object().parent());
  slots[1]->Tap();
  EXPECT_TRUE(overlayOf(1)->activeSelf());
  EXPECT_FALSE(overlayOf(0)->activeSelf());
  EXPECT_EQ(overlays->Target.get(), slots[1]->object().parent());
  // Unlike a second tap, CloseCanvas hides the overlay without sending the performer away.
  slots[1]->CloseCanvas();
  EXPECT_FALSE(overlayOf(1)->activeSelf());
  EXPECT_FALSE(performerOn(1).dead) << "closing keeps the performer";
}

TEST_F(VocelTest, TapsOnAFreeOrUnclickableSlotDoNothing) {
  slots[0]->Tap();
  EXPECT_FALSE(overlayOf(0)->activeSelf());
  drop(1, "B");
  // The slot is occupied here, so only this flag can hold the tap back.
  slots[1]->IsClickable = false;
  slots[1]->Tap();
  EXPECT_FALSE(overlayOf(1)->activeSelf());
}

TEST_F(VocelTest, EachOverlayServesTheSlotOfItsOrderNumber) {
  ASSERT_EQ(overlays->buttonsVocel.size(), slots.size());
  for (std::size_t k = 0; k < slots.size(); ++k) {
    EXPECT_EQ(live(overlays->buttonsVocel[k]).index, static_cast<int>(k));
    // The link must agree in both directions: overlay k leads to slot k, and slot k's MyCanvas
    // leads back to overlay k.
    EXPECT_EQ(live(overlays->buttonsVocel[k]).GetVocel(), StageContext::of(world).vocels[k].get());
    EXPECT_EQ(slots[k]->MyCanvas.get(), overlays->buttonsVocel[k].get());
  }
}

TEST_F(VocelTest, AMutedSlotStaysMutedWhenFreedUntilANewPerformerIsPlaced) {
  drop(0, "A");
  drop(1, "B");
  slots[0]->MuteMe();
  EXPECT_TRUE(muted(0));
  EXPECT_EQ(live(overlayOf(0)->Mute).color, Color(1, 0, 0, 1));
  slots[0]->DismissMe();
  // The mute belongs to the slot, not to the performer, so it outlives A and is lifted only by C's
  // placement.
  EXPECT_TRUE(muted(0));
  drop(0, "C");
  EXPECT_FALSE(muted(0));
  EXPECT_EQ(live(overlayOf(0)->Mute).color, Color::white());
}

TEST_F(VocelTest, APlacementDisablesTheIconAndTheDismissalGivesItBack) {
  Object* iconObj = world.createObject("Icon");
  auto* group = iconObj->addComponent<CanvasGroup>();
  Object* active = world.createObject("Active", iconObj);
  auto* image = active->addComponent<Image>();
  auto* icon = iconObj->addComponent<DargDropUI>();
  icon->Enabled_Icon = Sprite::solid(Color::white(), {8, 8}, "enabled");
  icon->Disaled_Icon = Sprite::solid(Color::black(), {8, 8}, "disabled");
  image->sprite = icon->Enabled_Icon;
  auto* blink = active->addComponent<Animator>();
  blink->controller = AnimatorController::parse(R"({"default": "Idle", "states": [{"name": "Idle"}, {"name": "Blink"}]})");
  icon->SetVocels(performer("A"));
  // The slot is given the icon along with the performer, which lets DismissMe restore that icon
  // later.
  slots[2]->Hrira(StageContext::of(world).CurrentCharacter, icon);
  EXPECT_EQ(image->sprite, icon->Disaled_Icon);
  EXPECT_FALSE(group->blocksRaycasts);
  // One frame lets the animator settle in its default state, so the "Blink" seen at the end can
  // only come from the dismissal.
  world.step();
  EXPECT_EQ(blink->currentStateName(), "Idle");
  slots[2]->DismissMe();
  EXPECT_EQ(image->sprite, icon->Enabled_Icon);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_EQ(blink->currentStateName(), "Blink") << "the icon's picture blinks: it can be used again";
}

}  // namespace
}  // namespace vrinko::game::test
