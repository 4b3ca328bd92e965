/*
 * Copies the component's enabled state to the active state of the overlay object, and does nothing
 * when no overlay is set.
 */
#include "game/soundboard/gradient_effect.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void GradientEffect::apply() {
  if (Object* o = overlay.get()) o->setActive(enabled());
}

void GradientEffect::describe(TypeBuilder<GradientEffect>& b) { b.field("overlay", &GradientEffect::overlay); }

}  // namespace vrinko::game

using vrinko::game::GradientEffect;
VRINKO_COMPONENT(GradientEffect)
