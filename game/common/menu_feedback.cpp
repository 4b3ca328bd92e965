/*
 * Passes menu feedback on to the haptics, a click player and the audio engine, and does nothing
 * where that service or player is absent.
 */
#include "game/common/menu_feedback.h"

#include "vrinko/audio/audio_engine.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/world.h"
#include "vrinko/services/haptics.h"

namespace vrinko::game::menu {

void selectionHaptic() {
  if (Haptics* h = Haptics::get()) h->selection();
}

void playClick(AudioPlayer* player) {
  if (player) player->play();
}

void setListenerVolume(World& world, float v) {
  if (auto* audio = world.services().get<AudioEngine>()) audio->setListenerVolume(v);
}

}  // namespace vrinko::game::menu
