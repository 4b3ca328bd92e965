// Keyboard play on a small stage: keys choose, take and place icons, open a slot's overlay, press
// its buttons and dismiss, Escape closes the topmost thing, and the focus frame follows the choice.
#include <gtest/gtest.h>

#include "game/stage/keyboard_play.h"
#include "game/stage/stage_context.h"
#include "stage/stage_fixture.h"
#include "vrinko/input/collider2d.h"
#include "vrinko/input/input.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

// Drives KeyboardPlay with injected keys on a world built by hand: three slots, a tray of three
// icons with a performer each, overlay buttons and a main camera. SetUp assembles all of it and
// runs one frame; the tests then feed keys and compare the component's row, slotIndex, iconIndex
// and inHand with the state of slots, overlays and icons. Some tests write row and an index
// directly, so that the next key acts on a known slot or icon wherever earlier keys left the
// choice.
class KeyboardPlayTest : public StageTest {
 protected:
  Input* input = nullptr;
  std::vector<DargDropUI*> icons;
  KeyboardPlay* keys = nullptr;

  void SetUp() override {
    input = &Input::install(world);
    EventSystem::install(world);
    Object* camObj = world.createObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->addComponent<Camera>();
    buildStage(3);
    for (std::size_t i = 0; i < slots.size(); ++i) {
      // The parents land at x = -4, 0 and 4, so slot index order is also left-to-right order.
      slots[i]->object().parent()->transform().setPosition({-4.0f + 4.0f * static_cast<float>(i), 1, 0});
      slots[i]->object().addComponent<BoxCollider2D>()->size = {2, 2};
    }
    // The overlays' real buttons, wired by the overlay manager before the first frame.
    for (const auto& h : overlays->buttonsVocel) {
      ButtonsVocel& bv = live(h);
      // The button goes on the same object as the mute picture, whose colour the overlay test
      // reads after M.
      bv.b_Mute = bv.Mute->object().addComponent<Button>();
      bv.b_OnlyMute = bv.OnlyMe->object().addComponent<Button>();
    }

    // The icons get their performers and KeyboardPlay is added inside this bracket; the first step
    // comes after it closes, so the first frame meets a finished tray.
    world.engine().beginConstruction();
    Object* canvasObj = world.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvasObj->addComponent<Canvas>();
    for (int i = 0; i < 3; ++i) {
      Object* iconObj = world.createObject("Icon" + std::to_string(i), canvasObj);
      auto* rect = iconObj->addComponent<RectTransform>();
      rect->anchoredPosition = {-200.0f + 200.0f * static_cast<float>(i), -400};
      rect->sizeDelta = {100, 100};
      iconObj->addComponent<CanvasGroup>();
      iconObj->addComponent<Image>();
      auto* icon = iconObj->addComponent<DargDropUI>();
      icon->Template_Cute = performer("P" + std::to_string(i));
      icons.push_back(icon);
    }
    keys = world.createObject("KeyboardPlay")->addComponent<KeyboardPlay>();
    world.engine().endConstruction();
    world.step();
  }

  // Runs one frame per key, so a key has taken effect before the next is injected.
  void press(std::initializer_list<Key> ks) {
    for (Key k : ks) {
      input->injectKey(k);
      world.step();
    }
  }
};

TEST_F(KeyboardPlayTest, KeysTakeAnIconAndPlaceItOnTheChosenSlot) {
  press({Key::Right, Key::Return});  // the second icon, in hand; the first free slot is chosen
  EXPECT_EQ(keys->row, KeyboardPlay::Row::Stage);
  EXPECT_EQ(keys->slotIndex, 0);
  // Right moves the slot choice from 0 to 1 and Return places P1 there, which leaves slot 0 free.
  press({Key::Right, Key::Return});
  ASSERT_TRUE(slots[1]->ImOccupied);
  EXPECT_EQ(performerOn(1).object().name(), "P1");
  EXPECT_FALSE(slots[0]->ImOccupied);
  EXPECT_EQ(StageContext::of(world).ActiveCount, 1);
  EXPECT_FALSE(live(icons[1]->canvasGroup).blocksRaycasts) << "the icon is used";

  // Back on the tray, the choice moved on to an icon that can still be placed; the used one
  // cannot be taken again.
  EXPECT_EQ(keys->row, KeyboardPlay::Row::Tray);
  EXPECT_EQ(keys->iconIndex, 2);
  // Left steps from icon 2 back to icon 1, the used one. Taking it would have moved the row to
  // Stage.
  press({Key::Left, Key::Return});
  EXPECT_EQ(keys->row, KeyboardPlay::Row::Tray) << "the used icon was not taken";
  // Space takes the first; the next free slot after the chosen one is offered.
  press({Key::Left, Key::Space, Key::Space});
  // Left went from icon 1 to icon 0. Slot 1 was chosen last and is occupied, so the search goes on
  // to slot 2 and does not return to slot 0, though that is free too.
  EXPECT_EQ(performerOn(2).object().name(), "P0");
}

TEST_F(KeyboardPlayTest, KeysPressedWithinOneFrameCountInTheirOrder) {
  // All four keys wait for a single step. The two Rights must act separately: the first moves the
  // icon choice, the second, after Return, the slot choice.
  input->injectKey(Key::Right);
  input->injectKey(Key::Return);
  input->injectKey(Key::Right);
  input->injectKey(Key::Return);
  world.step();
  ASSERT_TRUE(slots[1]->ImOccupied) << "take the second icon, go to the next slot, place it";
  EXPECT_EQ(performerOn(1).object().name(), "P1");
}

TEST_F(KeyboardPlayTest, OverlayButtonsDismissalAndEscape) {
  press({Key::Return, Key::Return});  // P0 on slot 0
  ASSERT_TRUE(slots[0]->ImOccupied);
  // Placing an icon returns the choice to the tray, so the row is set back by hand; otherwise
  // Return would act on an icon.
  keys->row = KeyboardPlay::Row::Stage;
  keys->slotIndex = 0;
  press({Key::Return});
  EXPECT_TRUE(overlayOf(0)->activeSelf()) << "Return on a singer opens its overlay";
  press({Key::M});
  EXPECT_TRUE(muted(0)) << "M pressed the overlay's mute button";
  EXPECT_EQ(live(overlayOf(0)->Mute).color, Color(1, 0, 0, 1));
  // The second M undoes the mute, and Escape then closes the overlay without dismissing the
  // performer.
  press({Key::M, Key::Escape});
  EXPECT_FALSE(muted(0));
  EXPECT_FALSE(overlayOf(0)->activeSelf()) << "Escape closed the overlay";
  EXPECT_FALSE(performerOn(0).dead);

  // Only-me needs a second singer to mute.
  keys->row = KeyboardPlay::Row::Tray;
  keys->iconIndex = 1;
  press({Key::Return, Key::Return});  // P1 on slot 1
  keys->row = KeyboardPlay::Row::Stage;
  keys->slotIndex = 0;
  // The overlay was closed by the earlier Escape, so O alone both opens it and presses only-me.
  press({Key::O});
  EXPECT_TRUE(overlayOf(0)->activeSelf());
  EXPECT_FALSE(muted(0));
  EXPECT_TRUE(muted(1)) << "only me muted the other singer";

  press({Key::Delete});
  EXPECT_TRUE(performerOn(0).dead) << "Delete sent the chosen singer away";
  EXPECT_FALSE(slots[0]->ImOccupied);
  EXPECT_FALSE(muted(1)) << "dismissing the soloed singer released the solo";
  EXPECT_EQ(StageContext::of(world).ActiveCount, 1);
}

TEST_F(KeyboardPlayTest, EscapeClosesTheTopmostThingFirst) {
  // Builds three layers: an open overlay, an icon in hand and the controls card. Escape does not
  // simply undo them in reverse: the icon was taken after the overlay opened, yet the overlay
  // closes first.
  press({Key::Return, Key::Return});
  keys->row = KeyboardPlay::Row::Stage;
  keys->slotIndex = 0;
  press({Key::Return});  // the overlay
  keys->row = KeyboardPlay::Row::Tray;
  keys->iconIndex = 1;
  press({Key::Return});  // an icon in hand
  press({Key::F1});
  EXPECT_TRUE(keys->ControlsCardShown());
  const int chosen = keys->slotIndex;
  press({Key::Left});
  EXPECT_EQ(keys->slotIndex, chosen) << "the card keeps the keys while it is shown";

  press({Key::Escape});
  EXPECT_FALSE(keys->ControlsCardShown());
  EXPECT_TRUE(overlayOf(0)->activeSelf());
  press({Key::Escape});
  EXPECT_FALSE(overlayOf(0)->activeSelf());
  EXPECT_TRUE(keys->inHand);
  press({Key::Escape});
  EXPECT_FALSE(keys->inHand);
  // Full alpha shows that the icon put back no longer looks dragged.
  EXPECT_FLOAT_EQ(live(icons[1]->canvasGroup).alpha, 1.0f);
  // The return value tells whether anything was closed.
  EXPECT_FALSE(keys->CloseTopmost()) << "nothing left to close";
}

TEST_F(KeyboardPlayTest, TheFocusFrameFollowsTheChoiceAndGivesWayToThePointer) {
  // A width of 0 stands for no frame at all.
  EXPECT_EQ(keys->FocusRect().width, 0) << "no frame before a key was used";
  press({Key::Right});
  const Rect icon = live(icons[1]->rectTransform).worldRect();
  const Rect frame = keys->FocusRect();
  EXPECT_EQ(frame.x, icon.x);
  EXPECT_EQ(frame.width, icon.width);
  // Up leaves the tray for slot 0, and two Rights reach slot 2.
  press({Key::Up, Key::Right, Key::Right});
  const Rect slot = keys->FocusRect();
  // The slot stands in world space and the frame in screen space, so its centre goes through the
  // camera first and is compared to within a pixel.
  const Vec3 centre = Camera::main()->worldToScreenPoint(slots[2]->transform().position());
  EXPECT_NEAR(slot.x + slot.width / 2, centre.x, 1.0f);
  EXPECT_NEAR(slot.y + slot.height / 2, centre.y, 1.0f);

  input->injectPointerDown({5, 5});
  world.step();
  EXPECT_EQ(keys->FocusRect().width, 0) << "a pointer press hides the frame";
  input->injectPointerUp();
  world.step();
}

}  // namespace
}  // namespace vrinko::game::test
