#include <gtest/gtest.h>

#include "engine/ui/ui_fixture.h"
#include "vrinko/ui/canvas_space.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/ui_layout_pass.h"

namespace vrinko::testing {
namespace {

void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

using RectTransformTest = UiWorld;

struct AnchorCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Rect screen;  // expected on a 400x300 screen, parent = the whole canvas
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleOnScreen) {
  const AnchorCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 125, 100, 50}},
      {"moved up-right (y up)", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 30}, {100, 50}, {170, 95, 100, 50}},
      {"lower-left corner, pivot lower-left", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {40, 20}, {10, 270, 40, 20}},
      {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 20}, {355, 5, 40, 20}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 380, 260}},
      {"stretched across the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 60}, {0, 240, 400, 60}},
  };
  Object* canvas = makeCanvas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Object* o = makeRect(c.what, canvas, {}, {});
    RectTransform* rt = &rectOf(o);
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchored;
    rt->sizeDelta = c.sizeDelta;
    layoutAllCanvases(world, {kW, kH});
    expectRect(rt->worldRect(), c.screen.x, c.screen.y, c.screen.width, c.screen.height);
  }
}

TEST_F(RectTransformTest, OffsetsMoveTheCornersOfAStretchedRectangle) {
  Object* canvas = makeCanvas();
  RectTransform* rt = &rectOf(makeRect("Page", canvas, {}, {}));
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  layoutAllCanvases(world, {kW, kH});  // the canvas covers the screen
  rt->setOffsetMin({-650, 0});  // slid left, its right edge stays
  EXPECT_NEAR(rt->offsetMin().x, -650, 1e-3);
  EXPECT_NEAR(rt->offsetMax().x, 0, 1e-3);
  EXPECT_NEAR(rt->size().x, 400 + 650, 1e-3);
  rt->setOffsetMax({20, 10});
  EXPECT_NEAR(rt->offsetMax().x, 20, 1e-3);
  EXPECT_NEAR(rt->offsetMax().y, 10, 1e-3);
  EXPECT_NEAR(rt->offsetMin().x, -650, 1e-3);
  layoutAllCanvases(world, {kW, kH});
  expectRect(rt->worldRect(), -650, -10, 400 + 650 + 20, 310);
}

TEST_F(RectTransformTest, MovingTheTransformCarriesOverToTheAnchoredPosition) {
  Object* canvas = makeCanvas();
  Object* icon = makeRect("Icon", canvas, {10, 10}, {50, 50});
  RectTransform* rt = &rectOf(icon);
  rt->anchorMin = rt->anchorMax = {0, 0};
  layoutAllCanvases(world, {kW, kH});
  // Anchored at the lower-left corner: the local position is relative to the canvas centre.
  EXPECT_NEAR(icon->transform().localPosition().x, -200 + 10, 1e-3);
  icon->transform().setLocalPosition({0, 0, 0});
  layoutAllCanvases(world, {kW, kH});
  EXPECT_NEAR(rt->anchoredPosition.x, 200, 1e-3);
  EXPECT_NEAR(rt->anchoredPosition.y, 150, 1e-3);
  rt->setAnchoredPosition({5, 6});
  EXPECT_NEAR(icon->transform().localPosition().x, -195, 1e-3);
}

struct FirstLayoutCase {
  const char* what;
  Vec2 anchored;  // the scene's anchored position (centre anchors)
  bool move;      // code moves the transform before the first layout
  Vec3 moveTo;
  Vec2 expectedLocal;  // the local position after the first layout
};

// An object laid out for the first time: one moved by code while it was hidden keeps that place
// (as one moved after it was shown already does), one nobody moved takes its anchored position,
// and one placed by its transform alone keeps that place.
TEST_F(RectTransformTest, TheFirstLayoutKeepsWhatCodeDidWhileTheObjectWasHidden) {
  const FirstLayoutCase cases[] = {
      {"moved by code while hidden", {0, -50}, true, {60, -50, 0}, {60, -50}},
      {"moved by code to the centre", {30, 40}, true, {0, 0, 0}, {0, 0}},
      {"never moved", {0, -50}, false, {}, {0, -50}},
      {"placed by its transform alone", {0, 0}, true, {25, 35, 0}, {25, 35}},
  };
  Object* canvas = makeCanvas();
  layoutAllCanvases(world, {kW, kH});
  for (const FirstLayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    Object* o = makeRect(c.what, canvas, c.anchored, {20, 20});
    o->setActive(false);
    if (c.move) o->transform().setLocalPosition(c.moveTo);
    layoutAllCanvases(world, {kW, kH});  // hidden: not laid out
    o->setActive(true);
    layoutAllCanvases(world, {kW, kH});
    EXPECT_NEAR(o->transform().localPosition().x, c.expectedLocal.x, 1e-3);
    EXPECT_NEAR(o->transform().localPosition().y, c.expectedLocal.y, 1e-3);
    EXPECT_NEAR(rectOf(o).anchoredPosition.x, c.expectedLocal.x, 1e-3);
    EXPECT_NEAR(rectOf(o).anchoredPosition.y, c.expectedLocal.y, 1e-3);
  }
}

struct ScaleCase {
  Vec2i screen;
  float match;
  float expected;
};

TEST_F(RectTransformTest, CanvasScaleFollowsTheScreenAndTheMatchFactor) {
  const ScaleCase cases[] = {
      {{1920, 1080}, 0.5f, 1.0f}, {{960, 540}, 0.5f, 0.5f},   {{3840, 2160}, 1.0f, 2.0f},
      {{2400, 1080}, 0.0f, 1.25f}, {{2400, 1080}, 1.0f, 1.0f}, {{2400, 1080}, 0.5f, 1.1180340f},
      {{1024, 768}, 1.0f, 768.0f / 1080.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(Canvas::scaleFactorFor(c.screen, {1920, 1080}, c.match), c.expected, 1e-4);
  }
  // A canvas fitted to a screen covers it, whatever its scale.
  Object* o = world.createObject("Canvas");
  auto* canvas = o->addComponent<Canvas>();
  for (const auto& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    canvas->fitToScreen(c.screen);
    const auto corners = rectOf(o).worldCorners();
    EXPECT_NEAR(corners[0].x, 0, 0.01f);
    EXPECT_NEAR(corners[0].y, 0, 0.01f);
    EXPECT_NEAR(corners[2].x, static_cast<float>(c.screen.x), 0.05f);
    EXPECT_NEAR(corners[2].y, static_cast<float>(c.screen.y), 0.05f);
    EXPECT_NEAR(o->transform().localScale().x, c.expected, 1e-4);
  }
  // An expanding canvas holds the whole reference area: a narrow screen matches its width, a
  // wide one its height, and the canvas still covers the screen.
  canvas->expand = true;
  const ScaleCase expanding[] = {
      {{1024, 768}, 1.0f, 1024.0f / 1920.0f}, {{2400, 1080}, 0.0f, 1.0f}, {{960, 540}, 1.0f, 0.5f},
      {{600, 900}, 1.0f, 600.0f / 1920.0f}};
  for (const auto& c : expanding) {
    SCOPED_TRACE(::testing::Message() << "expanding " << c.screen.x << "x" << c.screen.y);
    canvas->matchWidthOrHeight = c.match;  // no effect
    canvas->fitToScreen(c.screen);
    EXPECT_NEAR(o->transform().localScale().x, c.expected, 1e-4);
    const Vec2 size = rectOf(o).sizeDelta;
    EXPECT_GE(size.x, 1920 - 0.01f);
    EXPECT_GE(size.y, 1080 - 0.01f);
    EXPECT_NEAR(rectOf(o).worldCorners()[2].x, static_cast<float>(c.screen.x), 0.05f);
  }
}

TEST_F(RectTransformTest, ScreenPointsBecomeCanvasLocalPointsAtAnyScale) {
  Object* o = makeCanvas();
  the<Canvas>(o).referenceResolution = {800, 600};  // scale 0.5 on the 400x300 screen
  layoutAllCanvases(world, {kW, kH});
  Vec2 local;
  ASSERT_TRUE(screenPointToLocalPointInRectangle(rectOf(o), {300, 75}, nullptr, local));
  // 100 px right of and 75 px above the centre, in canvas units of half a pixel.
  EXPECT_NEAR(local.x, 200, 1e-3);
  EXPECT_NEAR(local.y, 150, 1e-3);
}

TEST_F(RectTransformTest, WorldPointsConvertToTheCanvasThroughTheMainCamera) {
  Camera* cam = makeCamera(1.5f);  // 300 px high screen: 100 px per unit
  cam->transform().setPosition({1, 0, -10});
  Object* o = makeCanvas();
  the<Canvas>(o).referenceResolution = {800, 600};
  layoutAllCanvases(world, {kW, kH});
  const Vec3 p = worldToCanvasPoint(the<Canvas>(o), {2, 1, 0});
  // World (2, 1) is 1 unit right and up of the camera: screen (300, 50), on the canvas
  // (interface world space, y up) at (300, 250).
  EXPECT_NEAR(p.x, 300, 1e-3);
  EXPECT_NEAR(p.y, 250, 1e-3);
  const Vec3 s = cam->worldToScreenPoint({2, 1, 0});
  EXPECT_NEAR(s.x, 300, 1e-3);
  EXPECT_NEAR(s.y, 50, 1e-3);
  const Vec3 back = cam->screenToWorldPoint({s.x, s.y, 10});
  EXPECT_NEAR(back.x, 2, 1e-4);
  EXPECT_NEAR(back.y, 1, 1e-4);
  EXPECT_NEAR(cam->aspect(), 400.0f / 300.0f, 1e-6);
}

TEST_F(RectTransformTest, GridLayoutPlacesActiveChildrenRowByRow) {
  Object* canvas = makeCanvas();
  Object* grid = makeRect("Grid", canvas, {}, {400, 300});
  auto* g = grid->addComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 20};
  g->columns = 3;
  Object* cells[5];
  for (int i = 0; i < 5; ++i) cells[i] = makeRect("Cell", grid, {}, {1, 1});
  cells[1]->setActive(false);  // skipped: the next cell takes its place
  world.step();
  expectRect(renderer->screenRectOf(*cells[0]), 0, 0, 100, 50);
  expectRect(renderer->screenRectOf(*cells[2]), 110, 0, 100, 50);
  expectRect(renderer->screenRectOf(*cells[3]), 220, 0, 100, 50);
  expectRect(renderer->screenRectOf(*cells[4]), 0, 70, 100, 50);
  // Switched off, the grid leaves the cells alone.
  g->setEnabled(false);
  cells[1]->setActive(true);
  world.step();
  expectRect(renderer->screenRectOf(*cells[4]), 0, 70, 100, 50);
}

// A panel collapsed to a zero scale (hidden that way) covers no point: neither the panel nor
// a button on it may take a tap meant for whatever lies under it. Scaled back up, both do again.
TEST_F(RectTransformTest, ARectangleScaledToNothingContainsNoPoint) {
  Object* canvas = makeCanvas();
  Object* panel = makeRect("Panel", canvas, {0, 0}, {200, 100});
  Object* button = makeRect("Button", panel, {50, 0}, {60, 60});
  layoutAllCanvases(world, {kW, kH});
  const Vec2 onButton = centreOf(button);
  const Vec2 farAway{10, 10};
  struct Case {
    const char* what;
    Vec3 scale;
    bool panelHit, buttonHit, farHit;
  } cases[] = {
      {"shown", {1, 1, 1}, true, true, false},
      {"collapsed", {0, 0, 1}, false, false, false},
      {"collapsed horizontally only", {0, 1, 1}, false, false, false},
      {"collapsed vertically only", {1, 0, 1}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel->transform().setLocalScale(c.scale);
    EXPECT_EQ(rectOf(panel).containsScreenPoint(onButton), c.panelHit);
    EXPECT_EQ(rectOf(button).containsScreenPoint(onButton), c.buttonHit);
    EXPECT_EQ(rectOf(button).containsScreenPoint(farAway), c.farHit);
  }
}

}  // namespace
}  // namespace vrinko::testing
