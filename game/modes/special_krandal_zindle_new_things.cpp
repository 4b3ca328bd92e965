/*
 * Keeps a crowd object in step with a dancer's time on stage. The crowd is instantiated once in
 * awake; onEnable then raises it, and when the rise completes crowdDance starts a vertical bob and
 * a per-frame tilt. The character's onDown event ends the bob and sends the crowd back down. The
 * tween callbacks reach the crowd through its handle, so a crowd that is gone is skipped.
 * SwayDance works on the dancer alone and shares nothing with the crowd.
 */
#include "game/modes/special_krandal_zindle_new_things.h"

#include "game/stage/character.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

namespace {
// Local y of the crowd when hidden; 0 is its raised place. Rise and sink cover the same 15 units
// in the same time.
constexpr float kCrowdBelow = -15;
constexpr double kCrowdMove = 0.2;
}  // namespace

void SpecialKrandalZindleNewThings::awake() {
  if (!character) character = object().getComponent<Character>();
  if (crowdSpriteTemplate) crowdSprite = world().instantiate(*crowdSpriteTemplate, nullptr);
  if (Character* c = character.get()) c->onDown.add([this] { OnDown(); }, this);
}

void SpecialKrandalZindleNewThings::onDestroy() {
  if (Character* c = character.get()) c->onDown.removeOwner(this);
  // The crowd belongs to this dancer: it goes with it rather than waiting under the stage.
  if (Object* crowd = crowdSprite.get()) world().destroy(crowd);
}

// Writes only y, so the x and z the template gave the crowd survive both tweens.
void SpecialKrandalZindleNewThings::setCrowdLocalY(float y) {
  if (Object* crowd = crowdSprite.get()) {
    Vec3 p = crowd->transform().localPosition();
    p.y = y;
    crowd->transform().setLocalPosition(p);
  }
}

void SpecialKrandalZindleNewThings::onEnable() {
  Object* crowd = crowdSprite.get();
  if (!crowd) return;
  // The tweens belong to the crowd, which may outlive this dancer by a frame: they reach it
  // through a handle.
  Handle<SpecialKrandalZindleNewThings> self(this);
  Tween::value(*crowd, kCrowdBelow, 0.0f, kCrowdMove, [self](float y) {
    if (self) self->setCrowdLocalY(y);
  }).onComplete([self] {
    // The dance waits for the rise to end, because the rise and the bob both drive the crowd's
    // height.
    if (self) self->crowdDance();
  });
}

void SpecialKrandalZindleNewThings::crowdDance() {
  Object* crowd = crowdSprite.get();
  if (!crowd) return;
  // The handle is kept so that OnDown can end the bob.
  shakeCrowdTween = Tween::moveY(*crowd, crowdAnimSettings);
  // The rise may complete after this component was disabled, so the routine starts only while it
  // is active.
  if (isActiveAndEnabled()) startRoutine(crowdTilt());
}

Routine SpecialKrandalZindleNewThings::crowdTilt() {
  // The loop ends with the dancer's activity, not the crowd's; a missing crowd only makes a frame
  // do nothing.
  while (object().activeInHierarchy()) {
    if (Object* crowd = crowdSprite.get()) {
      Vec3 e = crowd->transform().localEulerAngles();
      e.z = static_cast<float>(Random::range(-2, 2));
      crowd->transform().setLocalEulerAngles(e);
    }
    co_await wait::nextFrame();
  }
}

void SpecialKrandalZindleNewThings::OnDown() {
  // The bob has to stop first, or it would go on writing the height that the sink is lowering.
  shakeCrowdTween.stop();
  Handle<SpecialKrandalZindleNewThings> self(this);
  if (Object* crowd = crowdSprite.get())
    Tween::value(*crowd, 0.0f, kCrowdBelow, kCrowdMove, [self](float y) {
      if (self) self->setCrowdLocalY(y);
    });
}

void SpecialKrandalZindleNewThings::SwayDance() {
  originalScale = transform().localScale();
  transform().setLocalScale(originalScale * 0.75f);
  Vec3 e = transform().localEulerAngles();
  // swayFlip starts false, so the first call tilts to -5 degrees, the second to 5, and so on in
  // turn.
  e.z = swayFlip ? 5.0f : -5.0f;
  transform().setLocalEulerAngles(e);
  swayFlip = !swayFlip;
  Tween::scale(object(), scaleAnimSettings);
}

void SpecialKrandalZindleNewThings::describe(TypeBuilder<SpecialKrandalZindleNewThings>& b) {
  b.field("character", &SpecialKrandalZindleNewThings::character);
  b.field("crowdSpriteTemplate", &SpecialKrandalZindleNewThings::crowdSpriteTemplate);
  b.field("scaleAnimSettings", &SpecialKrandalZindleNewThings::scaleAnimSettings);
  b.field("crowdAnimSettings", &SpecialKrandalZindleNewThings::crowdAnimSettings);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("SwayDance", &SpecialKrandalZindleNewThings::SwayDance);
}

}  // namespace vrinko::game

using vrinko::game::SpecialKrandalZindleNewThings;
VRINKO_COMPONENT(SpecialKrandalZindleNewThings)
