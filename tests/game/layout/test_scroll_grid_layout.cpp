// Paging through panels: the order with wrap-around, the slide offsets, a click during a slide,
// vertical paging and the single page; and the tutorial pointer over its target.
#include <gtest/gtest.h>

#include <memory>

#include "game/layout/scroll_grid_layout.h"
#include "game/layout/tuto_position_hand.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/canvas_space.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

// A frame of 1/64 s is exact in binary, so 0.25 s is exactly 16 frames and the midway checks land
// on a known point of the slide.
constexpr double kFps = 64;

// Each test calls build once before anything else; until then the pager and the buttons are null
// and there are no pages.
class PagingTest : public ::testing::Test {
 protected:
  World world{std::make_unique<FixedStepTimeSource>(kFps)};
  ScrollGridLayout* pager = nullptr;
  std::vector<RectTransform*> pages;
  Button *left = nullptr, *right = nullptr;

  void build(int count, bool vertical = false) {
    world.engine().beginConstruction();
    Object* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    for (int i = 0; i < count; ++i) {
      Object* p = world.createObject("Page" + std::to_string(i), canvas);
      auto* r = p->addComponent<RectTransform>();
      // With the anchors stretched over the whole canvas, the offsets are distances from its
      // edges. A page at rest has all of them at 0, and a slide shows directly as a nonzero
      // offset.
      r->anchorMin = {0, 0};
      r->anchorMax = {1, 1};
      r->sizeDelta = {0, 0};
      r->anchoredPosition = {0, 0};
      // Only the first page starts active, so a page that is active after a click was switched on
      // by the pager.
      p->setActive(i == 0);
      pages.push_back(r);
    }
    left = world.createObject("Left", canvas)->addComponent<Button>();
    right = world.createObject("Right", canvas)->addComponent<Button>();
    pager = world.createObject("Pager", canvas)->addComponent<ScrollGridLayout>();
    // The pager gets the pages in the order of the vector, so currentIndex can be used as an index
    // into pages.
    for (RectTransform* r : pages) pager->layouts.emplace_back(r);
    pager->left = left;
    pager->right = right;
    pager->vertical = vertical;
    // A linear ease makes the midway offset easy to work out: half the time gives half of 650,
    // which is 325.
    pager->ease = Ease::Linear;
    world.engine().endConstruction();
    world.step();
  }
  // Runs whole frames until the time is reached, so 0.6 s, or 38.4 frames, becomes 39. The small
  // margin keeps a rounding error in the summed time from adding one more frame.
  void stepFor(double seconds) {
    const double until = world.time().time + seconds;
    while (world.time().time + 1e-9 < until) world.step();
  }
  float lowX(int i) const { return pages[static_cast<std::size_t>(i)]->offsetMin().x; }
};

TEST_F(PagingTest, ThePagesWrapRoundAtBothEnds) {
  build(3);
  std::vector<int> shown;
  for (int i = 0; i < 3; ++i) {
    right->onClick.invoke();
    // The index is read before any frame runs, so it must change at the click and not when the
    // slide ends.
    shown.push_back(pager->currentIndex);
    EXPECT_TRUE(pages[static_cast<std::size_t>(pager->currentIndex)]->object().activeSelf());
    stepFor(0.6);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));
  left->onClick.invoke();
  EXPECT_EQ(pager->currentIndex, 2) << "left from the first page shows the last";
}

TEST_F(PagingTest, AForwardSlideMovesTheOutgoingPageOutAndTheIncomingOneIn) {
  build(3);
  pager->Move(+1);
  // Move itself places the incoming page; no step has run yet.
  EXPECT_FLOAT_EQ(lowX(1), -650.0f) << "the incoming page waits on the far side";
  EXPECT_FLOAT_EQ(pages[0]->offsetMax().x, 0.0f);
  stepFor(0.25);
  // The pages cover 325 units in 16 frames, about 20 a frame, so a tolerance of 1 still catches a
  // slide that is a single frame early or late.
  EXPECT_NEAR(lowX(0), 325.0f, 1.0f);
  EXPECT_NEAR(lowX(1), -325.0f, 1.0f);
  stepFor(0.3);
  EXPECT_FLOAT_EQ(lowX(0), 650.0f);
  EXPECT_FLOAT_EQ(lowX(1), 0.0f);
  EXPECT_FLOAT_EQ(pages[0]->offsetMax().x, 0.0f) << "the high offset stays in a horizontal slide";
  EXPECT_TRUE(pages[0]->object().activeSelf()) << "the outgoing page is not hidden";
}

// Page 1 is at about -325 when the second Move sends it a further 650 to the left. That would be
// -975, but the bound stops it at -650. The first slide is still pulling it towards 0 meanwhile,
// so it arrives only once that one has ended.
TEST_F(PagingTest, AClickDuringASlideStartsFromWhereThePagesAreClampedToTheBound) {
  build(3);
  pager->Move(+1);
  stepFor(0.25);
  const float midway = lowX(1);
  pager->Move(-1);  // page 1 goes out to the left from where it is
  stepFor(0.3);
  EXPECT_GT(lowX(1), -650.0f) << "both tweens still write it";
  stepFor(0.3);
  // Confirms that the unclamped target really lies beyond the bound; otherwise the next check
  // would hold without any clamping.
  EXPECT_LT(midway - 650.0f, -650.0f);
  EXPECT_FLOAT_EQ(lowX(1), -650.0f) << "its target, " << midway - 650 << ", was clamped";
  EXPECT_EQ(pager->currentIndex, 0);
}

// Going back from page 0 of two wraps to page 1. Both offsets move by the same amount, so the page
// keeps its height, unlike in a horizontal slide, where the high offset stays at 0.
TEST_F(PagingTest, AVerticalSlideMovesBothOffsets) {
  build(2, true);
  pager->Move(-1);
  EXPECT_EQ(pager->currentIndex, 1);
  EXPECT_FLOAT_EQ(pages[1]->offsetMin().y, 650.0f);
  EXPECT_FLOAT_EQ(pages[1]->offsetMax().y, 650.0f);
  stepFor(0.6);
  EXPECT_FLOAT_EQ(pages[0]->offsetMin().y, -650.0f);
  EXPECT_FLOAT_EQ(pages[0]->offsetMax().y, -650.0f);
  EXPECT_FLOAT_EQ(pages[1]->offsetMin().y, 0.0f);
  EXPECT_FLOAT_EQ(pages[1]->offsetMax().y, 0.0f);
}

// With one page the next index wraps to the page itself, which would then be outgoing and incoming
// at once; it must neither move nor be hidden.
TEST_F(PagingTest, ASinglePageStaysWhereItIs) {
  build(1);
  right->onClick.invoke();
  stepFor(0.6);
  EXPECT_EQ(pager->currentIndex, 0);
  EXPECT_FLOAT_EQ(lowX(0), 0.0f);
  EXPECT_TRUE(pages[0]->object().activeSelf());
}

TEST(TutoPositionHandTest, ThePointerStaysOverItsTargetOnTheCanvas) {
  World world{std::make_unique<FixedStepTimeSource>(kFps)};
  Object* camObj = world.createObject("Main Camera");
  camObj->setTag("MainCamera");
  camObj->addComponent<Camera>();
  Object* target = world.createObject("Target");
  target->transform().setPosition({2, 1, 0});
  Object* canvasObj = world.createObject("Canvas");
  auto* canvas = canvasObj->addComponent<Canvas>();
  canvasObj->addComponent<RectTransform>();
  world.engine().beginConstruction();
  Object* handObj = world.createObject("Hand", canvasObj);
  handObj->addComponent<RectTransform>();
  auto* hand = handObj->addComponent<TutoPositionHand>();
  hand->Target = target;
  hand->offset = {0, 0.5f, 0};
  world.engine().endConstruction();
  world.step();
  // The test never assigns the canvas, so the hand has to find it by itself.
  EXPECT_EQ(hand->canvas.get(), canvas);
  // The offset is added in world space before the projection: {2, 1, 0} plus {0, 0.5, 0} is {2,
  // 1.5, 0}.
  EXPECT_EQ(handObj->transform().position(), worldToCanvasPoint(*canvas, {2, 1.5f, 0}));
  target->transform().setPosition({-3, -2, 0});
  world.step();
  const Vec3 expected = worldToCanvasPoint(*canvas, {-3, -1.5f, 0});
  EXPECT_EQ(handObj->transform().position(), expected);
  // The target object still exists and moves on the next line, so a hand that kept following it
  // would leave the expected point.
  hand->Target.reset();
  target->transform().setPosition({0, 0, 0});
  world.step();
  EXPECT_EQ(handObj->transform().position(), expected) << "without a target it stays";
}

}  // namespace
}  // namespace vrinko::game::test
