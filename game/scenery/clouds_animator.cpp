/*
 * Moves a set of sprites between two marker objects. start() gathers the renderers and gives each
 * a size and a speed; lateUpdate() then steps them by those speeds. clouds and randSpeeds are
 * filled together, so an index means the same sprite in both.
 */
#include "game/scenery/clouds_animator.h"

#include <cmath>

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void CloudsAnimator::start() {
  if (!start_ || !end) Log::error(str("CloudsAnimator on '", object().path(), "': it needs its start and end points"));
  clouds.clear();
  randSpeeds.clear();
  for (SpriteRenderer* r : object().getComponentsInChildren<SpriteRenderer>(false)) {
    if (replaceSprite) r->sprite = cloudSprite;
    const float size = Random::range(sizeRange.x, sizeRange.y);
    // Multiplies the scale set in the scene instead of replacing it: a scale of 2 with a drawn
    // size of 0.5 ends at 1.
    r->transform().setLocalScale(r->transform().localScale() * size);
    clouds.emplace_back(r);
    randSpeeds.push_back(Random::range(speedRange.x, speedRange.y));
  }
}

void CloudsAnimator::lateUpdate() {
  Object* from = start_.get();
  Object* to = end.get();
  if (!from || !to) return;
  const float dt = static_cast<float>(world().time().deltaTime);
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    SpriteRenderer* r = clouds[i].get();
    // Skipped, not erased, so the later entries keep their match with randSpeeds.
    if (!r) continue;
    Transform& t = r->transform();
    // Only x is compared, but the jump takes the start point's y and z too; the step below still
    // applies in the same frame.
    if (t.position().x > to->transform().position().x) t.setPosition(from->transform().position());
    const float angle = t.rotationZ() * 3.14159265358979f / 180.0f;
    const float step = randSpeeds[i] * dt;
    t.setPosition(t.position() + Vec3{std::cos(angle) * step, std::sin(angle) * step, 0});
  }
}

void CloudsAnimator::describe(TypeBuilder<CloudsAnimator>& b) {
  b.field("replaceSprite", &CloudsAnimator::replaceSprite);
  b.field("cloudSprite", &CloudsAnimator::cloudSprite);
  b.field("start", &CloudsAnimator::start_);
  b.field("end", &CloudsAnimator::end);
  b.field("speedRange", &CloudsAnimator::speedRange);
  b.field("sizeRange", &CloudsAnimator::sizeRange);
}

}  // namespace vrinko::game

using vrinko::game::CloudsAnimator;
VRINKO_COMPONENT(CloudsAnimator)
