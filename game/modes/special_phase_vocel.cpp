/*
 * Follows the animation names its slot reports and answers each with a sprite or a movement. Awake
 * finds the slot and renderer on the same object and records the rest position that rise later
 * works from. An appear state both resets the picture and starts the rise.
 */
#include "game/modes/special_phase_vocel.h"

#include <algorithm>

#include "game/stage/vocel.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void SpecialPhaseVocel::awake() {
  vocel = object().getComponent<Vocel>();
  spriteRenderer = object().getComponent<SpriteRenderer>();
  originalPos = transform().localPosition();
  show(idleSprite);
  if (Vocel* v = vocel.get()) v->onAnimationPlayed.add([this](std::string a) { OnAnimationPlayed(a); }, this);
}

void SpecialPhaseVocel::onDestroy() {
  if (Vocel* v = vocel.get()) v->onAnimationPlayed.removeOwner(this);
}

void SpecialPhaseVocel::show(const std::shared_ptr<Sprite>& s) {
  if (SpriteRenderer* r = spriteRenderer.get()) r->sprite = s;
}

// "Idle" and "Selected" must match exactly, while "Appear" may be part of a longer name. Other
// names leave the picture as it is.
void SpecialPhaseVocel::OnAnimationPlayed(const std::string& animation) {
  if (animation == "Idle") {
    show(idleSprite);
  } else if (animation == "Selected") {
    show(selectedSprite);
  } else if (animation.find("Appear") != std::string::npos) {
    show(idleSprite);
    // Two rises at once would both write the position, so the earlier one is stopped first.
    appCor.stop();
    if (isActiveAndEnabled()) appCor = startRoutine(rise());
  }
}

// With a rest height of 2 and appearDist 10 the slot starts at -8. At appearSpeed 10 and frames of
// 0.016 s, t grows by 0.16, so the seventh step reaches 1.12, is clamped to 1 and lands exactly on
// 2.
Routine SpecialPhaseVocel::rise() {
  const Vec3 start = originalPos + Vec3{0, upsideDown ? appearDist : -appearDist, 0};
  double t = 0;
  while (t < 1) {
    t += world().time().deltaTime * appearSpeed;
    const float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
    transform().setLocalPosition(start + (originalPos - start) * k);
    co_await wait::nextFrame();
  }
}

void SpecialPhaseVocel::describe(TypeBuilder<SpecialPhaseVocel>& b) {
  b.field("idleSprite", &SpecialPhaseVocel::idleSprite);
  b.field("selectedSprite", &SpecialPhaseVocel::selectedSprite);
  b.field("appearDist", &SpecialPhaseVocel::appearDist);
  b.field("appearSpeed", &SpecialPhaseVocel::appearSpeed);
  b.field("upsideDown", &SpecialPhaseVocel::upsideDown);
}

}  // namespace vrinko::game

using vrinko::game::SpecialPhaseVocel;
VRINKO_COMPONENT(SpecialPhaseVocel)
