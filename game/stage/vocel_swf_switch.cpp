/*
 * Keeps one of two objects active to match the clock's variant: the cute and horror events both
 * lead to SwitchVocels, which sets the pair to opposite states. The listeners hold a raw this and
 * are removed by owner on destruction.
 */
#include "game/stage/vocel_swf_switch.h"

#include "game/stage/beat_manager.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void VocelSwfSwitch::awake() {
  beatManager = world().findObjectOfType<BeatManager>();
  if (BeatManager* bm = beatManager.get()) {
    bm->onCute.add([this] { SwitchVocels(false); }, this);
    bm->onHorror.add([this] { SwitchVocels(true); }, this);
  }
}

void VocelSwfSwitch::onDestroy() {
  if (BeatManager* bm = beatManager.get()) {
    bm->onCute.removeOwner(this);
    bm->onHorror.removeOwner(this);
  }
}

void VocelSwfSwitch::SwitchVocels(bool horrorMode) {
  // The two handles are checked separately, so a slot with just one look still has it switched.
  if (Object* c = cute.get()) c->setActive(!horrorMode);
  if (Object* h = horror.get()) h->setActive(horrorMode);
}

void VocelSwfSwitch::describe(TypeBuilder<VocelSwfSwitch>& b) {
  b.field("cute", &VocelSwfSwitch::cute);
  b.field("horror", &VocelSwfSwitch::horror);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("SwitchVocels", &VocelSwfSwitch::SwitchVocels);
}

}  // namespace vrinko::game

using vrinko::game::VocelSwfSwitch;
VRINKO_COMPONENT(VocelSwfSwitch)
