/*
 * Fetches two clips for soundName and isDark on awake and writes them to the Character on the same
 * object, or to its MusicSlot if there is no Character; with neither it logs an error.
 */
#include "game/soundboard/use_defaut_sound.h"

#include "game/soundboard/defaut_sound_asset.h"
#include "game/soundboard/music_slot.h"
#include "game/stage/character.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void UseDefautSound::awake() {
  std::shared_ptr<AudioClip> first, second;
  DefautSoundAsset::GetAudio(world(), soundName, isDark, first, second);
  if (Character* c = object().getComponent<Character>()) {
    // Both fields are overwritten, even with null if the lookup filled nothing in.
    c->Sound1 = first;
    c->Sound2 = second;
  } else if (MusicSlot* m = object().getComponent<MusicSlot>()) {
    m->Sound1 = first;
    m->Sound2 = second;
  } else {
    Log::error("UseDefautSound on '" + object().name() + "': there is no performer or soundboard button to give the sounds to");
  }
}

void UseDefautSound::describe(TypeBuilder<UseDefautSound>& b) {
  b.field("soundName", &UseDefautSound::soundName);
  b.field("isDark", &UseDefautSound::isDark);
}

}  // namespace vrinko::game

using vrinko::game::UseDefautSound;
VRINKO_COMPONENT(UseDefautSound)
