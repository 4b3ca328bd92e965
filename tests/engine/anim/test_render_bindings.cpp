// The renderer and UI bindings: tweens and tracks reach sprite renderers, canvas groups and
// rectangles, and the vector clip player draws through its object's sprite renderer.
#include "anim_fixture.h"
#include "vrinko/anim/vector_clip.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/tween/tween.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/rect_transform.h"

using namespace vrinko;
using namespace vrinko::test;

namespace {

class RenderBindings : public AnimWorld {
 protected:
  // The base class is already constructed here, so world_ exists, and tweens are installed before
  // a test body can create one.
  RenderBindings() { Tween::install(world_); }
};

TEST_F(RenderBindings, FadesReachSpriteRenderersAndCanvasGroups) {
  Object* o = world_.createObject("Faded");
  auto* sr = o->addComponent<SpriteRenderer>();
  // Distinct channel values, so a fade that touched more than the alpha would show.
  sr->color = {1, 0.5f, 0.25f, 1};
  auto* group = o->addComponent<CanvasGroup>();
  Tween::fade(*sr, 0.0f, 1.0).setEase(Ease::Linear);
  Tween::fade(*group, 0.5f, 1.0).setEase(Ease::Linear);
  // Halfway through a linear second: the sprite goes from 1 towards 0 and stands at 0.5, the group
  // from 1 towards 0.5 and stands at 0.75.
  stepBy(0.5);
  EXPECT_NEAR(sr->color.a, 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(sr->color.g, 0.5f);  // only the alpha moves
  EXPECT_NEAR(group->alpha, 0.75f, 1e-5);
}

TEST_F(RenderBindings, RectangleOffsetsTweenFromWhereTheyAre) {
  Object* page = world_.createObject("Page");
  auto* rect = page->addComponent<RectTransform>();
  const Vec2 high = rect->offsetMax();
  // The target's y is the rectangle's present one, so only x moves. The upper offset must keep its
  // y meanwhile, which is why it was read beforehand.
  Tween::offsetMin(*page, Vec2{650, rect->offsetMin().y}, 0.5).setEase(Ease::Linear);
  const float startX = rect->offsetMin().x;
  stepBy(0.25);
  EXPECT_NEAR(rect->offsetMin().x, startX + (650 - startX) / 2, 1e-3);
  EXPECT_NEAR(rect->offsetMax().y, high.y, 1e-3);
}

TEST_F(RenderBindings, TheVectorClipPlayerDrawsThroughTheSpriteRenderer) {
  Object* o = world_.createObject("Performer");
  auto* sr = o->addComponent<SpriteRenderer>();
  auto* player = o->addComponent<VectorClipPlayer>();
  auto a = std::make_shared<Sprite>();
  auto b = std::make_shared<Sprite>();
  auto clip = std::make_shared<VectorClip>();
  // Two separate sprites, so showing frame 1 can be told from frame 0 by pointer.
  clip->frames = {a, b};
  player->setClip(clip);
  player->setCurrentFrame(1);
  // No step is taken in this test: each setter must reach the renderer at once. Hiding turns the
  // component off and leaves its colour as set.
  EXPECT_EQ(sr->sprite, b);
  player->setSortingOrder(7);
  player->setColor({1, 0, 0, 1});
  player->setVisible(false);
  EXPECT_EQ(sr->sortingOrder, 7);
  EXPECT_EQ(sr->color, (Color{1, 0, 0, 1}));
  EXPECT_FALSE(sr->enabled());
}

}  // namespace
