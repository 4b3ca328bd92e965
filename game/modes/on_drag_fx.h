#pragma once
// OnDragFX: an effect while the player drags the object that carries it on the cute stage: an
// effect panel shows and an effect sound plays from the start of the drag to its end. On the
// horror stage it stays silent and hidden.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/ui/pointer_events.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AudioPlayer;
}  // namespace vrinko

namespace vrinko::game {

class OnDragFX : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Handle<Object> FXPanel;
  Handle<AudioPlayer> audioSource;  // the player on this object, at start

  void dont(bool d);

  void onBeginDrag(const PointerEventData& e) override;
  void onDrag(const PointerEventData& e) override;
  void onEndDrag(const PointerEventData& e) override;

  void start() override;

  static void describe(TypeBuilder<OnDragFX>& b);
};

}  // namespace vrinko::game
