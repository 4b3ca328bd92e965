#include "game/modes/grimvale_jumpscare_canvas.h"

#include "vrinko/audio/audio_player.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void GrimvaleJumpscareCanvas::AE_PlayJumpscare() {
  // The scream is heard through the clock's black panel, which holds the listener volume at 0:
  // its own player ignores the listener volume rather than turning it back up, which would let
  // the dismissed performers' fade-outs and the evil performer's first voice be heard under the
  // panel with it.
  if (AudioPlayer* s = source.get(); s && s->clip) {
    s->setIgnoreListenerVolume(true);
    s->playOneShot(s->clip);
  }
}

void GrimvaleJumpscareCanvas::describe(TypeBuilder<GrimvaleJumpscareCanvas>& b) {
  b.field("source", &GrimvaleJumpscareCanvas::source);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("AE_PlayJumpscare", &GrimvaleJumpscareCanvas::AE_PlayJumpscare);
}

}  // namespace vrinko::game

using vrinko::game::GrimvaleJumpscareCanvas;
VRINKO_COMPONENT(GrimvaleJumpscareCanvas)
