#include "game/modes/grimvale_jumpscare_canvas.h"

#include "vrinko/audio/audio_engine.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void GrimvaleJumpscareCanvas::AE_PlayJumpscare() {
  if (auto* engine = world().services().get<AudioEngine>()) engine->setListenerVolume(1);
  if (AudioPlayer* s = source.get(); s && s->clip) s->playOneShot(s->clip);
}

void GrimvaleJumpscareCanvas::describe(TypeBuilder<GrimvaleJumpscareCanvas>& b) {
  b.field("source", &GrimvaleJumpscareCanvas::source);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("AE_PlayJumpscare", &GrimvaleJumpscareCanvas::AE_PlayJumpscare);
}

}  // namespace vrinko::game

using vrinko::game::GrimvaleJumpscareCanvas;
VRINKO_COMPONENT(GrimvaleJumpscareCanvas)
