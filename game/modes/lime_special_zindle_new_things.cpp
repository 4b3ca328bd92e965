/*
 * Tilts a performer back and forth for a fixed number of frames when its animation begins the
 * first loop. awake finds the animation and subscribes to it; the signal reaches Wobble, which
 * restarts the wobble routine. The subscription carries this as its owner, so that onDestroy can
 * take it back.
 */
#include "game/modes/lime_special_zindle_new_things.h"

#include "game/animation/animation_test.h"
#include "game/stage/character.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

namespace {
constexpr float kStartTilt = 12;
constexpr float kTiltStep = 0.5f;
// Tied to the two values above: the limit for pair n is 12 - 0.5 * n, so the last pair (n = 23)
// has 0.5, and one more would have 0.
constexpr int kPairs = 24;
}  // namespace

void LimeSpecialZindleNewThings::awake() {
  if (!animationTest) animationTest = object().getComponentInChildren<AnimationTest>(true);
  if (!character) character = object().getComponent<Character>();
  if (AnimationTest* a = animationTest.get())
    a->onLoopStart.add(
        [this](AnimationTest::Loop l) {
          if (l == AnimationTest::Loop::Loop1) Wobble();
        },
        this);
}

void LimeSpecialZindleNewThings::onDestroy() {
  // The callback holds a plain this pointer, so it must not outlive the component.
  if (AnimationTest* a = animationTest.get()) a->onLoopStart.removeOwner(this);
}

void LimeSpecialZindleNewThings::Wobble() {
  if (!isActiveAndEnabled()) return;
  // A new first loop starts the shiver afresh rather than adding a second one on top.
  wobble_.stop();
  wobble_ = startRoutine(wobble());
}

Routine LimeSpecialZindleNewThings::wobble() {
  Transform& t = character ? character->transform() : transform();
  rahhh = kStartTilt;
  for (int pair = 0; pair < kPairs; ++pair) {
    // x and y are read again for each pair and written back unchanged, so only z is driven here.
    const Vec3 e = t.localEulerAngles();
    t.setLocalEulerAngles({e.x, e.y, Random::range(1.0f, rahhh)});
    co_await wait::nextFrame();
    t.setLocalEulerAngles({e.x, e.y, -Random::range(1.0f, rahhh)});
    rahhh -= kTiltStep;
    // No wait after the last pair: 24 pairs make 48 tilts with 47 waits between them.
    if (pair + 1 < kPairs) co_await wait::nextFrame();
  }
}

void LimeSpecialZindleNewThings::describe(TypeBuilder<LimeSpecialZindleNewThings>& b) {
  b.field("animationTest", &LimeSpecialZindleNewThings::animationTest);
  b.field("character", &LimeSpecialZindleNewThings::character);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Wobble", &LimeSpecialZindleNewThings::Wobble);
}

}  // namespace vrinko::game

using vrinko::game::LimeSpecialZindleNewThings;
VRINKO_COMPONENT(LimeSpecialZindleNewThings)
