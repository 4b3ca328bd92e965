#pragma once
// KalmaroOnDragFX: the drag effect of OnDragFX, driven by a bound operation: OnDrag(true) starts
// the effect sound and shows the static-noise canvas, OnDrag(false) stops and hides them. On the
// horror stage it does nothing.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AudioPlayer;
}  // namespace vrinko

namespace vrinko::game {

class KalmaroOnDragFX : public Component {
 public:
  Handle<Object> StaticFX_Canvas;
  Handle<AudioPlayer> audioSource;  // the player on this object, taken when it first runs

  void OnDrag(bool dragging);

  void start() override;
  static void describe(TypeBuilder<KalmaroOnDragFX>& b);
};

}  // namespace vrinko::game
