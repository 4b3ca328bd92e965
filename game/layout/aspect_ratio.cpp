/*
 * Picks one of three scales from the main camera's aspect and sets it on the grid's parent, first
 * in awake and again from update when the aspect changes.
 */
#include "game/layout/aspect_ratio.h"

#include <cmath>

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/camera.h"

namespace vrinko::game {

float AspectRatio::ScaleFor(float aspect) {
  // Both limits belong to the outer bands: 2.1 itself gives 0.78 and 1.45 gives 0.95, while 16:9
  // (about 1.78) gives 0.91.
  if (aspect >= 2.1f) return 0.78f;
  if (aspect <= 1.45f) return 0.95f;
  return 0.91f;
}

void AspectRatio::Apply(float aspect) {
  appliedFor_ = aspect;
  const float s = ScaleFor(aspect);
  if (Object* g = GridViewParent.get()) g->transform().setLocalScale({s, s, 0});
}

void AspectRatio::awake() {
  if (Camera* cam = Camera::main()) {
    const float aspect = cam->aspect();
    Log::info(str("Aspect Ratio: ", aspect));
    Apply(aspect);
  }
}

void AspectRatio::update() {
  if (Camera* cam = Camera::main()) {
    const float aspect = cam->aspect();
    // appliedFor_ starts at 0, so a camera that first appears after awake is also picked up here.
    if (aspect > 0 && std::abs(aspect - appliedFor_) > 1e-4f) Apply(aspect);
  }
}

void AspectRatio::describe(TypeBuilder<AspectRatio>& b) { b.field("GridViewParent", &AspectRatio::GridViewParent); }

}  // namespace vrinko::game

using vrinko::game::AspectRatio;
VRINKO_COMPONENT(AspectRatio)
