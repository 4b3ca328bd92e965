// One drop the way the player makes it: a press on the icon, a drag over a slot through the
// input service and the event system, and the release.
#include <gtest/gtest.h>

#include "stage/stage_fixture.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/input/collider2d.h"
#include "vrinko/input/input.h"
#include "vrinko/render/camera.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

// Plays a whole drop through injected pointer events: Input queues them, the world's steps let the
// event system turn them into a drag of the icon, and the slot under the release takes the
// performer. The fixture places two slots with colliders in front of a camera and one icon on a
// canvas, so the tests can aim by screen position. Each injected event needs a world step after it
// before its effect can be checked.
class DropRoadTest : public StageTest {
 protected:
  Camera* cam = nullptr;
  DargDropUI* icon = nullptr;
  Input* input = nullptr;

  void SetUp() override {
    Haptics::install(world);
    input = &Input::install(world);
    EventSystem::install(world);
    Object* camObj = world.createObject("Main Camera");
    camObj->setTag("MainCamera");
    cam = camObj->addComponent<Camera>();
    buildStage(2);
    for (std::size_t i = 0; i < slots.size(); ++i) {
      slots[i]->object().parent()->transform().setPosition({i == 0 ? -3.0f : 3.0f, 0, 0});
      // At unit scale the colliders span x from -4 to -2 and from 2 to 4, which leaves the gap
      // from -2 to 2 where the release between the slots must find nothing.
      slots[i]->object().addComponent<BoxCollider2D>()->size = {2, 2};
    }

    world.engine().beginConstruction();
    Object* canvasObj = world.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvasObj->addComponent<Canvas>();
    Object* iconObj = world.createObject("Icon", canvasObj);
    auto* rect = iconObj->addComponent<RectTransform>();
    // Tests press at the fixed point (960, 940), which has to fall on this rectangle; if the icon
    // is moved or shrunk, change those presses too.
    rect->anchoredPosition = {0, -400};
    rect->sizeDelta = {100, 100};
    iconObj->addComponent<CanvasGroup>();
    iconObj->addComponent<Image>();
    icon = iconObj->addComponent<DargDropUI>();
    icon->Template_Cute = performer("Cute");
    world.engine().endConstruction();
    world.step();
  }

  // Aiming through the camera keeps the targets right if the slots or the view change.
  Vec2 screenOf(const Vocel* v) const { return cam->worldToScreenPoint(v->transform().position()).xy(); }

  // Press, ten equal moves and release each get their own frame. From (960, 940) to (960, 540)
  // every move is 40 pixels, the first reaching y = 900. The release carries no position, so it
  // happens where the last move ended.
  void dragTo(Vec2 from, Vec2 to) {
    input->injectPointerDown(from);
    world.step();
    for (int i = 1; i <= 10; ++i) {
      input->injectPointerMove(from + (to - from) * (static_cast<float>(i) / 10.0f));
      world.step();
    }
    input->injectPointerUp();
    world.step();
  }
};

TEST_F(DropRoadTest, ReleasingTheIconOverASlotPlacesItsPerformerThere) {
  const Vec3 home = icon->transform().localPosition();
  dragTo({960, 940}, screenOf(slots[1]));
  EXPECT_FALSE(slots[0]->ImOccupied);
  ASSERT_TRUE(slots[1]->ImOccupied);
  EXPECT_EQ(performerOn(1).object().name(), "Cute");
  EXPECT_EQ(icon->transform().localPosition(), home) << "the icon went back to the tray";
  EXPECT_EQ(StageContext::of(world).ActiveCount, 1);
}

// The icon keeps the grip it was picked up with, however far the first move goes (a drag only
// begins once the pointer has moved, so the first move can be large).
class DropRoadGripTest : public DropRoadTest, public ::testing::WithParamInterface<float> {};

TEST_P(DropRoadGripTest, TheIconStaysUnderThePointerWhereItWasPickedUp) {
  auto* rect = icon->object().getComponent<RectTransform>();
  const Rect home = rect->worldRect();
  // The grip is well off centre, at 80% of the width and 30% of the height, so an icon that
  // snapped its centre or corner to the pointer would fail.
  const Vec2 grip{home.x + home.width * 0.8f, home.y + home.height * 0.3f};
  const Vec2 gripOffset = grip - Vec2{home.x, home.y};
  input->injectPointerDown(grip);
  world.step();
  // With the parameter 12 the first move is (-12, -6); with 600 it is (-600, -300).
  const Vec2 firstStop = grip + Vec2{-GetParam(), -GetParam() * 0.5f};
  input->injectPointerMove(firstStop);
  world.step();
  for (Vec2 at : {firstStop, firstStop + Vec2{-40, 25}}) {
    // The first stop was already injected and stepped above, so only the second one needs a new
    // move.
    if (at != firstStop) {
      input->injectPointerMove(at);
      world.step();
    }
    const Rect now = rect->worldRect();
    EXPECT_NEAR(now.x + gripOffset.x, at.x, 0.5f) << "first move " << GetParam();
    EXPECT_NEAR(now.y + gripOffset.y, at.y, 0.5f) << "first move " << GetParam();
  }
  input->injectPointerUp();
  world.step();
}

INSTANTIATE_TEST_SUITE_P(FirstMoves, DropRoadGripTest, ::testing::Values(12.0f, 80.0f, 600.0f));

// A flick queued within one frame places the performer where it was released, as a slow drag does.
TEST_F(DropRoadTest, AFastFlickPlacesThePerformerWhereItWasReleased) {
  input->injectPointerDown({960, 940});
  input->injectPointerMove(screenOf(slots[1]));
  input->injectPointerUp();
  // All three events were queued before any frame ran; four frames give them time to take effect
  // without fixing which frame makes the drop.
  world.stepFrames(4);
  EXPECT_FALSE(slots[0]->ImOccupied);
  ASSERT_TRUE(slots[1]->ImOccupied);
  EXPECT_EQ(performerOn(1).object().name(), "Cute");
}

TEST_F(DropRoadTest, ReleasingTheIconBetweenTheSlotsPlacesNothing) {
  dragTo({960, 940}, {960, 540});
  EXPECT_FALSE(slots[0]->ImOccupied);
  EXPECT_FALSE(slots[1]->ImOccupied);
  EXPECT_EQ(StageContext::of(world).ActiveCount, 0);
}

TEST_F(DropRoadTest, APressOnAnOccupiedSlotOpensItsOverlay) {
  dragTo({960, 940}, screenOf(slots[0]));
  ASSERT_TRUE(slots[0]->ImOccupied);
  // The drag has already released the pointer, so this is a fresh press and release without a
  // move, which the slot takes as a tap.
  input->injectPointerDown(screenOf(slots[0]));
  world.step();
  input->injectPointerUp();
  world.step();
  EXPECT_TRUE(overlayOf(0)->activeSelf());
}

}  // namespace
}  // namespace vrinko::game::test
