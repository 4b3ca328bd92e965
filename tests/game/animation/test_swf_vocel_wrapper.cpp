// The vector-drawn slot: the slot finds its two looks, each look's idle animations, selected
// sprite, hiding while occupied and bounce on reappearing, and the switch between the looks.
#include <gtest/gtest.h>

#include "animation/swf_fixture.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel_swf_switch.h"
#include "vrinko/core/random.h"
#include "vrinko/tween/tween.h"

namespace vrinko::game::test {
namespace {

// Drives a slot whose picture comes from a cute and a horror look, each with a selected sprite, a
// child clip and a set of idle frame ranges. Every test calls build() first, which makes a
// two-slot stage and gives only slot 0 the looks and the switch between them. The tests then raise
// clock events, drag, drop and dismiss on the slot, or step the world, and read the result from
// the wrapper, its sprite renderer and its clip player.
class SwfVocelTest : public SwfStageTest {
 protected:
  SwfVocelWrapper* cute = nullptr;
  SwfVocelWrapper* horror = nullptr;
  VocelSwfSwitch* lookSwitch = nullptr;

  SwfVocelWrapper* look(Object& slot, const char* name, bool active) {
    Object* o = world.createObject(name, &slot);
    o->addComponent<SpriteRenderer>()->sprite = Sprite::solid(Color::white(), {8, 8}, std::string(name) + "_selected");
    auto* w = o->addComponent<SwfVocelWrapper>();
    // Equal bounds leave no randomness in the pause, so the tests can name the moment the first
    // idle animation starts.
    w->delayRange = {0.5f, 0.5f};
    // The ranges share no frame, so a frame number tells which range is playing; all of them fit
    // in the 60 frames of the clip.
    w->animationRanges = {{0, 10}, {20, 30}, {40, 50}};
    w->vocelAppearSettings.startValue = -2;
    w->vocelAppearSettings.endValue = 0;
    w->vocelAppearSettings.duration = 0.25f;
    w->vocelAppearSettings.ease = Ease::Linear;
    Object* c = world.createObject("Clip", o);
    c->addComponent<SpriteRenderer>();
    c->addComponent<VectorClipPlayer>()->setClip(vectorClip(60, 32, name));
    c->addComponent<VectorClipController>()->autoPlay = false;
    o->setActive(active);
    return w;
  }

  void build() {
    Random::seed(7);
    buildStage(2, Mods::Original, [this](Object& slot, int i) {
      // Slot 1 stays without looks and serves as the plain slot to compare with.
      if (i != 0) return;
      cute = look(slot, "Cute", true);
      horror = look(slot, "Horror", false);
      lookSwitch = slot.addComponent<VocelSwfSwitch>();
      lookSwitch->cute = &cute->object();
      lookSwitch->horror = &horror->object();
    });
  }
  static VectorClipPlayer& clipOf(SwfVocelWrapper* w) { return live(w->clip); }
  static SpriteRenderer& selectedOf(SwfVocelWrapper* w) { return live(w->spriteRend); }
};

TEST_F(SwfVocelTest, TheSlotDrawsWithTheWrapperOfTheStagesVariant) {
  build();
  Vocel& v = *slots[0];
  EXPECT_TRUE(v.isSwfVocel);
  EXPECT_FALSE(slots[1]->isSwfVocel);
  EXPECT_EQ(v.swfWrapperCute.get(), cute);
  EXPECT_EQ(v.swfWrapperHorror.get(), horror) << "an inactive look is found too";
  EXPECT_EQ(v.spriteRenderer.get(), &selectedOf(cute));

  // No step follows the event, so the new look has to be in place by the time invoke() returns.
  clock->onHorror.invoke();
  EXPECT_EQ(v.spriteRenderer.get(), &selectedOf(horror));
  EXPECT_FALSE(cute->object().activeSelf());
  EXPECT_TRUE(horror->object().activeSelf());
  EXPECT_EQ(slotState(0), "Idle") << "a vector-drawn slot leaves its animator alone";

  clock->onCute.invoke();
  EXPECT_EQ(v.spriteRenderer.get(), &selectedOf(cute));
  EXPECT_TRUE(cute->object().activeSelf());
  EXPECT_FALSE(horror->object().activeSelf());
}

TEST_F(SwfVocelTest, ADragOverTheSlotShowsTheSelectedSpriteInsteadOfTheClip) {
  build();
  world.step();
  StageContext::of(world).IsDragging = true;
  slots[0]->DragEnter();
  EXPECT_TRUE(selectedOf(cute).enabled());
  EXPECT_FALSE(clipOf(cute).visible());
  EXPECT_EQ(slotState(0), "Idle");
  slots[0]->DragExit();
  EXPECT_FALSE(selectedOf(cute).enabled());
  EXPECT_TRUE(clipOf(cute).visible());
  StageContext::of(world).IsDragging = false;
}

TEST_F(SwfVocelTest, OccupiedItHidesAndFreedItBouncesBackIntoPlace) {
  build();
  stepUntil(0.5);
  ASSERT_NE(dropTemplate(0, performer("P")), nullptr);
  EXPECT_FALSE(selectedOf(cute).enabled());
  EXPECT_FALSE(clipOf(cute).visible());

  stepUntil(2.0);
  slots[0]->DismissMe();
  // Dismissing does not step the world, so this is also the time at which the bounce begins.
  const double appeared = world.time().time;
  EXPECT_TRUE(clipOf(cute).visible());
  EXPECT_FALSE(selectedOf(cute).enabled()) << "the appear event hides the sprite the dismissal showed";
  // Half of the 0.25 s bounce: linear from -2 to 0 puts y near -1, and the bounds below accept
  // anything strictly between the ends.
  stepUntil(appeared + 0.125);
  const float halfway = cute->transform().localPosition().y;
  EXPECT_GT(halfway, -2.0f);
  EXPECT_LT(halfway, 0.0f);
  stepUntil(appeared + 0.3);
  EXPECT_FLOAT_EQ(cute->transform().localPosition().y, 0.0f);
}

TEST_F(SwfVocelTest, IdleAnimationsStartAfterThePauseAndHoldTheirEndFrame) {
  build();
  stepUntil(0.5 - kFrame);
  EXPECT_EQ(cute->previousIdleAnimation, (Vec2i{-1, -1})) << "nothing picked before the first pause";
  stepUntil(0.5 + kFrame);
  const Vec2i first = cute->currentIdleAnimation;
  EXPECT_EQ(clipOf(cute).currentFrame(), first.x);
  // From 0.5 s, 10 / 32 = 0.3125 s of playing ends near 0.81 s, so the clip is past its end here.
  stepUntil(0.95);  // ten frames at 32 a second take 0.31 s
  EXPECT_TRUE(cute->animationEnded);
  EXPECT_EQ(clipOf(cute).currentFrame(), first.y);
  EXPECT_FALSE(live(cute->clipController).isPlaying());

  Vec2i previous = cute->currentIdleAnimation;
  // With three ranges, picks that ignored the previous one would get through 40 rounds without a
  // repeat about once in ten million runs.
  for (int i = 0; i < 40; ++i) {
    cute->PickIdleAnimation();
    EXPECT_NE(cute->currentIdleAnimation, previous) << "pick " << i << " repeated the range before it";
    previous = cute->currentIdleAnimation;
  }
}

TEST_F(SwfVocelTest, ASingleIdleRangeIsPlayedAgainInsteadOfHanging) {
  build();
  cute->animationRanges = {{3, 9}};
  cute->PickIdleAnimation();
  // The only range is now also the previous one, so a pick that insisted on a different range
  // would never return.
  cute->PickIdleAnimation();
  EXPECT_EQ(cute->currentIdleAnimation, (Vec2i{3, 9}));
  EXPECT_EQ(clipOf(cute).currentFrame(), 3);
}

TEST_F(SwfVocelTest, ALookEnabledAgainAtEverySwitchReactsOncePerEvent) {
  build();
  // Each round disables and enables the cute look once and ends with it active. A handler added at
  // every enabling and not removed would pile up here and start several bounces on the dismissal.
  for (int i = 0; i < 5; ++i) {
    clock->onHorror.invoke();
    clock->onCute.invoke();
  }
  stepUntil(0.5);
  ASSERT_NE(dropTemplate(0, performer("P")), nullptr);
  stepUntil(1.0);
  slots[0]->DismissMe();
  // Counted before any further step, while the bounce has yet to run.
  EXPECT_EQ(Tween::countOf(cute->object()), 1) << "one bounce, not one per switch";
}

}  // namespace
}  // namespace vrinko::game::test
