#pragma once
// GradientEffect: a colour gradient laid over an interface picture, switched on and off by
// enabling the component (the soundboard popup lights its mute and solo buttons with it). The
// gradient is its own picture, `overlay`, shown exactly while the effect is enabled.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class GradientEffect : public Component {
 public:
  Handle<Object> overlay;

  void awake() override { apply(); }
  void onEnable() override { apply(); }
  void onDisable() override { apply(); }

  static void describe(TypeBuilder<GradientEffect>& b);

 private:
  void apply();
};

}  // namespace vrinko::game
