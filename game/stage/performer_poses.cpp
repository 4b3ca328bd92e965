/*
 * Builds the list of distinct pictures a performer can show. Frame keys, when given, are the sole
 * source; otherwise the animator's controller is walked through layers, states and clips down to
 * the sprite keys. Both routes feed one helper, which drops incomplete and repeated pairs.
 */
#include "game/stage/performer_poses.h"

#include <algorithm>

#include "game/animation/animation_test.h"
#include "vrinko/anim/animation_clip.h"
#include "vrinko/anim/animator.h"
#include "vrinko/anim/animator_controller.h"
#include "vrinko/core/object.h"
#include "vrinko/core/property_binding.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

namespace {
// The linear search keeps first-seen order. The same sprite on two renderers counts as two poses.
void add(std::vector<PerformerPose>& out, SpriteRenderer* on, std::shared_ptr<Sprite> sprite) {
  if (!on || !sprite) return;
  const bool known = std::any_of(out.begin(), out.end(), [&](const PerformerPose& p) {
    return p.shownOn == on && p.sprite == sprite;
  });
  if (!known) out.push_back({on, std::move(sprite)});
}
}  // namespace

std::vector<PerformerPose> performerPoses(AnimationTest* frameKeys, Animator* animator) {
  std::vector<PerformerPose> out;
  if (frameKeys) {
    SpriteRenderer* on = frameKeys->spriteRenderer.get();
    for (const auto* keys : {&frameKeys->animationKeys1, &frameKeys->animationKeys2})
      for (const AnimatioKey& k : *keys) add(out, on, k.index);
  } else if (animator && animator->controller) {
    for (const AnimatorLayer& layer : animator->controller->layers) {
      for (const AnimatorState& state : layer.states) {
        if (!state.clip) continue;
        for (const Track& track : state.clip->tracks) {
          // The cast of key.asset to Sprite below is unchecked, so this filter is what restricts
          // it to sprite tracks.
          if (!track.binder || track.binder->component != "SpriteRenderer" || track.binder->property != "sprite")
            continue;
          Object* target = &animator->object();
          // An empty path means the animator's own object; a path that finds nothing skips the
          // whole track.
          if (!track.path.empty()) {
            Transform* t = animator->transform().find(track.path);
            if (!t) continue;
            target = &t->object();
          }
          SpriteRenderer* on = target->getComponent<SpriteRenderer>();
          for (const Keyframe& key : track.keys) add(out, on, std::static_pointer_cast<Sprite>(key.asset));
        }
      }
    }
  }
  return out;
}

}  // namespace vrinko::game
