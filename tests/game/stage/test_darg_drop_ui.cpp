// The sound icon: dragging, publishing its template and the drop window.
#include <gtest/gtest.h>

#include "stage/stage_fixture.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

// Tests of the tray icon's drag, run by calling BeginDrag, Drag and EndDrag directly on one icon
// under a canvas, without pointer events. The icon and the stage meet only through StageContext:
// BeginDrag publishes a template there, the first Drag raises IsDragging, and EndDrag lowers it
// while the template lingers briefly.
class DargDropUITest : public StageTest {
 protected:
  DargDropUI* icon = nullptr;
  CanvasGroup* group = nullptr;

  void SetUp() override {
    buildStage(1);
    world.engine().beginConstruction();
    Object* canvasObj = world.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvasObj->addComponent<Canvas>();
    Object* iconObj = world.createObject("Icon", canvasObj);
    iconObj->addComponent<RectTransform>();
    group = iconObj->addComponent<CanvasGroup>();
    // The child goes in before DargDropUI is added and construction ends, because the icon looks
    // up its parts at creation and the first test expects this one as activeSprite.
    world.createObject("Active", iconObj)->addComponent<Image>();
    icon = iconObj->addComponent<DargDropUI>();
    icon->Template_Cute = performer("Cute");
    icon->Template_Horror = performer("Horror");
    world.engine().endConstruction();
    world.step();
  }
};

TEST_F(DargDropUITest, TheIconTakesItsPartsAtCreation) {
  EXPECT_TRUE(icon->canvas);
  EXPECT_EQ(icon->canvasGroup.get(), group);
  ASSERT_TRUE(icon->activeSprite);
  EXPECT_EQ(live(icon->activeSprite).object().name(), "Active");
}

TEST_F(DargDropUITest, ADragFollowsTheFingerAndTheReleaseReturnsTheIcon) {
  const Vec3 home = icon->transform().localPosition();
  icon->BeginDrag({100, 100});
  EXPECT_FLOAT_EQ(group->alpha, 0.6f);
  // While raycasts pass through the group, the held icon does not cover what lies under the
  // pointer.
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_EQ(StageContext::of(world).CurrentCharacter, icon->Template_Cute);
  EXPECT_EQ(StageContext::of(world).dragDropUI.get(), icon);
  EXPECT_FALSE(StageContext::of(world).IsDragging) << "set by the first move";

  icon->Drag({160, 100});
  EXPECT_TRUE(StageContext::of(world).IsDragging);
  EXPECT_GT(icon->transform().localPosition().x, home.x) << "it follows the finger to the right";

  icon->EndDrag();
  EXPECT_EQ(icon->transform().localPosition(), home);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_FALSE(StageContext::of(world).IsDragging);
  EXPECT_EQ(StageContext::of(world).CurrentCharacter, icon->Template_Cute) << "still published after the release";
}

TEST_F(DargDropUITest, TheTemplateStaysPublishedATenthOfASecondAfterTheDrag) {
  icon->BeginDrag({100, 100});
  icon->Drag({120, 100});
  icon->EndDrag();
  world.step();  // nobody took the drop in this frame
  EXPECT_EQ(StageContext::of(world).CurrentCharacter, icon->Template_Cute);
  // One frame plus 0.12 s takes the clock just past the tenth of a second, so the template must be
  // gone by now.
  world.stepSeconds(0.12);
  EXPECT_FALSE(StageContext::of(world).CurrentCharacter) << "a late slot test places nothing";
}

TEST_F(DargDropUITest, ASwitchToHorrorDuringTheDragPublishesTheHorrorTemplateOnTheNextMove) {
  icon->BeginDrag({100, 100});
  // The flag is set straight on the context, so nothing notifies the icon; it picks the other
  // template only when Drag runs again.
  StageContext::of(world).Horrormode = true;
  EXPECT_EQ(StageContext::of(world).CurrentCharacter, icon->Template_Cute);
  icon->Drag({110, 100});
  EXPECT_EQ(StageContext::of(world).CurrentCharacter, icon->Template_Horror);
}

}  // namespace
}  // namespace vrinko::game::test
