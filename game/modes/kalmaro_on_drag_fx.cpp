/*
 * Makes a sound and a canvas follow a drag flag. Each is touched only when its state differs from
 * the flag, so repeating a call with the same flag neither restarts a playing sound nor switches
 * the canvas again.
 */
#include "game/modes/kalmaro_on_drag_fx.h"

#include "game/stage/beat_manager.h"
#include "game/stage/stage_context.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void KalmaroOnDragFX::start() {
  // Keeps a player that an earlier OnDrag call has already found.
  if (!audioSource) audioSource = object().getComponent<AudioPlayer>();
}

void KalmaroOnDragFX::OnDrag(bool dragging) {
  // Looked up on each call, because the stage can change mode between calls.
  if (StageContext::of(object()).Horrormode) return;
  // A bound call may come before this component's first frame.
  if (!audioSource) audioSource = object().getComponent<AudioPlayer>();
  AudioPlayer* a = audioSource.get();
  if (dragging) {
    if (a && !a->isPlaying()) a->play();
  } else if (a && a->isPlaying()) {
    a->stop();
  }
  if (Object* c = StaticFX_Canvas.get(); c && c->activeSelf() != dragging) c->setActive(dragging);
}

void KalmaroOnDragFX::describe(TypeBuilder<KalmaroOnDragFX>& b) {
  b.field("StaticFX_Canvas", &KalmaroOnDragFX::StaticFX_Canvas);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("OnDrag", &KalmaroOnDragFX::OnDrag);
}

}  // namespace vrinko::game

using vrinko::game::KalmaroOnDragFX;
VRINKO_COMPONENT(KalmaroOnDragFX)
