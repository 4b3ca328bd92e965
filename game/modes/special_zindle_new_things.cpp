#include "game/modes/special_zindle_new_things.h"

#include "game/stage/beat_manager.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void SpecialZindleNewThings::awake() {
  if (BeatManager* bm = beatManager.get()) bm->onHorror.add([this] { SetFlickerActive(true); }, this);
  if (DargDropUI* black = blackDragUI.get()) {
    black->onBeginDrag.add([this] { OnBlackDragBegin(); }, this);
    black->onEndDrag.add([this] { OnBlackDragEnd(); }, this);
  }
}

void SpecialZindleNewThings::onDestroy() {
  if (BeatManager* bm = beatManager.get()) bm->onHorror.removeOwner(this);
  if (DargDropUI* black = blackDragUI.get()) {
    black->onBeginDrag.removeOwner(this);
    black->onEndDrag.removeOwner(this);
  }
}

void SpecialZindleNewThings::OnBlackDragBegin() {
  if (StageContext::of(object()).Horrormode) return;
  if (Object* o = redOverlay.get()) o->setActive(true);
  SetFlickerActive(true);
  if (AudioPlayer* a = audioSource.get()) a->play();
  UpdateVocelsAnimation(true);
}

void SpecialZindleNewThings::OnBlackDragEnd() {
  if (Object* o = redOverlay.get()) o->setActive(false);
  if (StageContext::of(object()).Horrormode) return;
  SetFlickerActive(false);
  if (AudioPlayer* a = audioSource.get()) a->stop();
  UpdateVocelsAnimation(false);
}

void SpecialZindleNewThings::UpdateVocelsAnimation(bool h) {
  for (const auto& v : vocels)
    if (Vocel* s = v.get()) s->SetHorrorMode(h);
}

void SpecialZindleNewThings::SetFlickerActive(bool v) {
  if (SpriteRenderer* h = horrorBg.get()) h->object().setActive(v);
  if (SpriteRenderer* c = cuteBg.get()) c->object().setActive(!v);
  flickerCor.stop();
  if (v && isActiveAndEnabled()) flickerCor = startRoutine(flicker());
}

Routine SpecialZindleNewThings::flicker() {
  for (;;) {
    if (!horrorBgSprites.empty())
      if (SpriteRenderer* h = horrorBg.get())
        h->sprite = horrorBgSprites[static_cast<std::size_t>(Random::range(0, static_cast<int>(horrorBgSprites.size())))];
    co_await wait::seconds(flickerInterval);
  }
}

void SpecialZindleNewThings::describe(TypeBuilder<SpecialZindleNewThings>& b) {
  b.field("beatManager", &SpecialZindleNewThings::beatManager);
  b.field("blackDragUI", &SpecialZindleNewThings::blackDragUI);
  b.field("audioSource", &SpecialZindleNewThings::audioSource);
  b.field("flickerInterval", &SpecialZindleNewThings::flickerInterval);
  b.field("horrorBg", &SpecialZindleNewThings::horrorBg);
  b.field("cuteBg", &SpecialZindleNewThings::cuteBg);
  b.field("redOverlay", &SpecialZindleNewThings::redOverlay);
  b.field("horrorBgSprites", &SpecialZindleNewThings::horrorBgSprites);
  b.field("vocels", &SpecialZindleNewThings::vocels);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("SetFlickerActive", &SpecialZindleNewThings::SetFlickerActive);
  b.op("UpdateVocelsAnimation", &SpecialZindleNewThings::UpdateVocelsAnimation);
}

}  // namespace vrinko::game

using vrinko::game::SpecialZindleNewThings;
VRINKO_COMPONENT(SpecialZindleNewThings)
