/*
 * Swaps the stage background between two sprites and, on the way into horror, runs a timed scare
 * over it. Horror does what must happen at once, and the transition routine does the delayed
 * steps. A missing player, clip or panel only drops its own part of the sequence.
 */
#include "game/modes/drema_mod.h"

#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void DremaMod::start() { audioSource = object().getComponent<AudioPlayer>(); }

void DremaMod::Horror(bool b) {
  if (b) {
    if (Object* panel = HorrorTranistionPanel.get()) panel->setActive(true);
    if (AudioPlayer* a = audioSource.get(); a && jumpscare) a->playOneShot(jumpscare);
    startRoutine(transition());
  }
  // Runs for both values of b and does not wait for the routine, so the picture changes in the
  // same call that raises the panel.
  if (SpriteRenderer* bg = Background.get()) bg->sprite = b ? horror_bg : happy_bg;
}

Routine DremaMod::transition() {
  co_await wait::seconds(0.7);
  if (AudioPlayer* a = audioSource.get(); a && scarysfx) a->playOneShot(scarysfx);
  co_await wait::seconds(6.3);
  // The handle is resolved again after the waits, because the panel may have been destroyed in
  // those seconds.
  if (Object* panel = HorrorTranistionPanel.get()) panel->setActive(false);
}

void DremaMod::describe(TypeBuilder<DremaMod>& b) {
  b.field("Background", &DremaMod::Background);
  b.field("happy_bg", &DremaMod::happy_bg);
  b.field("horror_bg", &DremaMod::horror_bg);
  b.field("HorrorTranistionPanel", &DremaMod::HorrorTranistionPanel);
  b.field("jumpscare", &DremaMod::jumpscare);
  b.field("scarysfx", &DremaMod::scarysfx);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Horror", &DremaMod::Horror);
}

}  // namespace vrinko::game

using vrinko::game::DremaMod;
VRINKO_COMPONENT(DremaMod)
