/*
 * Turns pointer drag events into an effect sound and panel. Begin and drag events both pass true
 * to dont, and the end passes false; dont compares the flag with the current state, so a stream of
 * drag events changes nothing once the effect is up.
 */
#include "game/modes/on_drag_fx.h"

#include "game/stage/beat_manager.h"
#include "game/stage/stage_context.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void OnDragFX::start() { audioSource = object().getComponent<AudioPlayer>(); }

void OnDragFX::onBeginDrag(const PointerEventData&) { dont(true); }
// Passing true again also brings the effect up when the stage leaves horror in the middle of a
// drag.
void OnDragFX::onDrag(const PointerEventData&) { dont(true); }
void OnDragFX::onEndDrag(const PointerEventData&) { dont(false); }

void OnDragFX::dont(bool d) {
  if (StageContext::of(object()).Horrormode) return;
  AudioPlayer* a = audioSource.get();
  if (d) {
    // Without the isPlaying test each drag event would start the sound again.
    if (a && !a->isPlaying()) a->play();
  } else if (a && a->isPlaying()) {
    a->stop();
  }
  if (Object* panel = FXPanel.get(); panel && panel->activeSelf() != d) panel->setActive(d);
}

void OnDragFX::describe(TypeBuilder<OnDragFX>& b) {
  b.field("FXPanel", &OnDragFX::FXPanel);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("dont", &OnDragFX::dont);
}

}  // namespace vrinko::game

using vrinko::game::OnDragFX;
VRINKO_COMPONENT(OnDragFX)
