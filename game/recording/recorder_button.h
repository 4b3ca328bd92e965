#pragma once
// RecorderButton: a record icon that pulses, once a second, between full and a tenth opacity.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Graphic;
}  // namespace vrinko

namespace vrinko::game {

class RecorderButton : public Component {
 public:
  Handle<Graphic> icon;  // the graphic on this object when not set

  // The opacity at a game time: 1 - 0.9 p, p the ping-pong of twice the time over 0..1.
  static float PulseAlpha(double time);

  void onEnable() override;
  Routine RecorderTween();

  static void describe(TypeBuilder<RecorderButton>& b);
};

}  // namespace vrinko::game
