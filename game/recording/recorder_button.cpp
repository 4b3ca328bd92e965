/*
 * Fades the icon's colour through a routine that runs once per frame and computes opacity from
 * game time alone, so no phase is stored between frames.
 */
#include "game/recording/recorder_button.h"

#include <cmath>

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

// At time 0 p is 0 and the result 1; at 0.25 it is 0.55; at 0.5 p peaks at 1, giving 0.1.
float RecorderButton::PulseAlpha(double time) {
  const double t = 2.0 * time;
  const double p = 1.0 - std::fabs(std::fmod(t, 2.0) - 1.0);  // 0 -> 1 -> 0 every second
  return static_cast<float>(1.0 - 0.9 * p);
}

void RecorderButton::onEnable() {
  if (!icon) icon = object().getComponent<Graphic>();
  startRoutine(RecorderTween());
}

Routine RecorderButton::RecorderTween() {
  for (;;) {
    if (Graphic* g = icon.get()) g->color.a = PulseAlpha(world().time().time);
    co_await wait::nextFrame();
  }
}

void RecorderButton::describe(TypeBuilder<RecorderButton>& b) { b.field("icon", &RecorderButton::icon); }

}  // namespace vrinko::game

using vrinko::game::RecorderButton;
VRINKO_COMPONENT(RecorderButton)
