/*
 * Previews the horror look during a drag of the black icon and flickers the horror background in
 * limited bursts. Both the drag events and the stage's horror event go through SetFlickerActive,
 * which swaps the two backgrounds and restarts the flicker routine from a steady picture. The drag
 * handlers add the overlay, sound and slot look around it, and check the stage's Horrormode so
 * that a drag does not undo a real switch. steadyBg and the times in glimpses_ are what successive
 * bursts share.
 */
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

namespace {
// No second holds three glimpses: three flashes a second is where flashing light can set off a
// seizure.
constexpr double kGlimpseWindow = 1.0;
}  // namespace

void SpecialZindleNewThings::awake() {
  // Taken before a flicker can change the sprite; otherwise a passing glimpse could be kept as the
  // steady picture. An unset sprite falls back to the first of horrorBgSprites.
  if (SpriteRenderer* h = horrorBg.get()) steadyBg = h->sprite;
  if (!steadyBg && !horrorBgSprites.empty()) steadyBg = horrorBgSprites.front();
  if (BeatManager* bm = beatManager.get()) bm->onHorror.add([this] { SetFlickerActive(true); }, this);
  if (DargDropUI* black = blackDragUI.get()) {
    black->onBeginDrag.add([this] { OnBlackDragBegin(); }, this);
    black->onEndDrag.add([this] { OnBlackDragEnd(); }, this);
  }
}

void SpecialZindleNewThings::onDestroy() {
  // The listeners capture this, so they are removed before the component goes away.
  if (BeatManager* bm = beatManager.get()) bm->onHorror.removeOwner(this);
  if (DargDropUI* black = blackDragUI.get()) {
    black->onBeginDrag.removeOwner(this);
    black->onEndDrag.removeOwner(this);
  }
}

void SpecialZindleNewThings::OnBlackDragBegin() {
  // On the horror stage there is nothing to foreshadow.
  if (StageContext::of(object()).Horrormode) return;
  if (Object* o = redOverlay.get()) o->setActive(true);
  SetFlickerActive(true);
  if (AudioPlayer* a = audioSource.get()) a->play();
  UpdateVocelsAnimation(true);
}

void SpecialZindleNewThings::OnBlackDragEnd() {
  // The overlay goes before the mode is tested, because the stage may have turned to horror during
  // the drag. In that case the horror background and the slots' look must stay.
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
  // The old routine is stopped before the sprite is reset, so two bursts never write the
  // background in turn.
  flickerCor.stop();
  // A burst cut short leaves no glimpse behind.
  if (SpriteRenderer* h = horrorBg.get(); h && steadyBg) h->sprite = steadyBg;
  if (v && isActiveAndEnabled()) flickerCor = startRoutine(flicker());
}

Routine SpecialZindleNewThings::flicker() {
  // The end is fixed when the burst begins; with the default duration, a burst starting at 10.0
  // ends at 12.5.
  const double ends = world().time().dueTime() + flickerDuration;
  while (world().time().dueTime() < ends) {
    SpriteRenderer* h = horrorBg.get();
    if (h && !horrorBgSprites.empty()) {
      std::shared_ptr<Sprite> next =
          horrorBgSprites[static_cast<std::size_t>(Random::range(0, static_cast<int>(horrorBgSprites.size())))];
      const double now = world().time().dueTime();
      // A glimpse begins only when the picture leaves the steady one, so drawing the steady
      // picture again does not count.
      const bool glimpse = next != steadyBg && h->sprite == steadyBg;
      // glimpses_[0] is the older of the last two. With glimpses at 5.0 and 5.3, one at 5.9 is
      // refused (0.9 since the older); one at 6.1 is allowed (1.1) and the pair becomes 5.3 and
      // 6.1. The far negative starting values let the first two through.
      if (glimpse && now - glimpses_[0] <= kGlimpseWindow) {
        next = steadyBg;  // a third one within the second: not yet
      } else if (glimpse) {
        glimpses_[0] = glimpses_[1];
        glimpses_[1] = now;
      } else if (next != steadyBg) {
        // Reached when another picture is already showing, so one glimpse never passes straight
        // into the next.
        next = steadyBg;  // a glimpse lasts one interval
      }
      h->sprite = std::move(next);
    }
    co_await wait::seconds(flickerInterval);
  }
  // The loop can run out in the middle of a glimpse; this puts the steady picture back for the
  // rest of the time the background is shown.
  if (SpriteRenderer* h = horrorBg.get(); h && steadyBg) h->sprite = steadyBg;
}

void SpecialZindleNewThings::describe(TypeBuilder<SpecialZindleNewThings>& b) {
  b.field("beatManager", &SpecialZindleNewThings::beatManager);
  b.field("blackDragUI", &SpecialZindleNewThings::blackDragUI);
  b.field("audioSource", &SpecialZindleNewThings::audioSource);
  b.field("flickerInterval", &SpecialZindleNewThings::flickerInterval);
  b.field("flickerDuration", &SpecialZindleNewThings::flickerDuration);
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
