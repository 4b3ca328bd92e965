#include "game/modes/zindle_special_black.h"

#include "game/common/timed_destroy.h"
#include "game/stage/beat_manager.h"
#include "game/stage/character.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/tween/tween.h"
#include "vrinko/ui/canvas.h"

namespace vrinko::game {

void ZindleSpecialBlack::onEnable() {
  // A performer is created next to its slot, under the slot holder, whose first child is the slot.
  Object* node = &object();
  if (Animation && node->parent()) node = node->parent();
  Object* holder = node->parent();
  Vocel* slot = nullptr;
  if (holder && !holder->children().empty()) slot = holder->children().front()->getComponent<Vocel>();
  p = slot;
  if (!slot) Log::error("ZindleSpecialBlack on " + object().path() + ": no slot beside the performer");
}

void ZindleSpecialBlack::start() { startRoutine(startUp()); }

void ZindleSpecialBlack::onDestroy() {
  if (Character* c = character.get()) c->onPlay.removeOwner(this);
}

Routine ZindleSpecialBlack::startUp() {
  // The performer on this object; with Animation the component sits below the performer's root.
  character = object().getComponentInParent<Character>();
  if (!offsetTimingToPlay) {
    scheduleBlackScreen();
    // The switch is scheduled a frame after the black screen, so with equal delays the screen
    // is always up first.
    co_await wait::nextFrame();
    scheduleSwitch();
    onSpawn.invoke();
    co_return;
  }
  // The timers count from the performer's play: the loop boundary that starts it, and once more
  // from the "Idle" its dismissal plays.
  if (Character* c = character.get()) {
    c->onPlay.add(
        [this](const std::string&) {
          scheduleBlackScreen();
          scheduleSwitch();
        },
        this);
  } else {
    Log::error("ZindleSpecialBlack on " + object().path() + ": no Character to wait for");
  }
  onSpawn.invoke();
}

void ZindleSpecialBlack::scheduleBlackScreen() {
  if (blackScreenOnSpawn) invoke([this] { ShowBlackScreen(); }, blackScreenDelay);
}

void ZindleSpecialBlack::scheduleSwitch() {
  if (horrorModeOnSpawn) invoke([this] { Go_to_Horror_Now(); }, horrorModeDelay);
}

void ZindleSpecialBlack::ShowBlackScreen() {
  if (!BlackBlinkPanel_Template) {
    Log::error("ZindleSpecialBlack on " + object().path() + ": no BlackBlinkPanel_Template");
    return;
  }
  Object* screen = world().instantiate(*BlackBlinkPanel_Template, nullptr);
  if (!screen) return;
  screen->setActive(true);
  // The screen times its own end: it outlives this performer, whose calls die with it.
  if (fadoutBlackScreen) {
    auto* group = screen->getComponent<CanvasGroup>();
    if (!group) group = screen->addComponent<CanvasGroup>();
    // While it fades the stage shows through, and the player's taps go through to it.
    Tween::fade(*group, 0.0f, fadeDuration).setDelay(fadeDelay).onStart([g = Handle<CanvasGroup>(group)] {
      if (CanvasGroup* c = g.get()) c->blocksRaycasts = false;
    });
    if (destroyBlackScreen) TimedDestroy::schedule(*screen, static_cast<double>(fadeDelay) + fadeDuration);
  } else if (destroyBlackScreen) {
    TimedDestroy::schedule(*screen, blackScreenDuration);
  }
  activeBlackScreen = screen;
}

void ZindleSpecialBlack::JumpsacreSound() {
  if (!jumpscareSound) return;
  // Drema's way into horror is its own transition panel with its two sounds; a jumpscare of the
  // black performer would land on the same sample as the first of them, two screams at once.
  if (BeatManager* bm = StageContext::of(object()).beatManager.get(); bm && bm->mods == Mods::Drema) return;
  Object* o = world().createObject("Jumpscare");
  auto* player = o->addComponent<AudioPlayer>();
  player->playOnAwake = false;
  // Audible while the clock's black panel holds the listener volume at 0.
  player->setIgnoreListenerVolume(true);
  player->playOneShot(jumpscareSound);
  audio = o;
}

void ZindleSpecialBlack::Go_to_Horror_Now() {
  // Once the switch has run this performer is on its way out; a second call in the same frame
  // (a clip event and a timer together) would put a second evil performer on the taken slot.
  if (object().destroyRequested()) return;
  if (BeatManager* bm = StageContext::of(object()).beatManager.get()) {
    bm->Switch_to_Horror();
  } else {
    Log::error("ZindleSpecialBlack on " + object().path() + ": the stage has no clock");
  }
  if (!onSwitchToHorror.empty()) onSwitchToHorror.invoke();
  if (Object* sound = audio.get(); sound && destroyJumpScareSoundOnSwitch) world().destroy(sound);
  if (Vocel* slot = p.get()) {
    slot->Delay();
    // The evil twin takes the black performer's place, and the black icon stays locked while it
    // stands there (whatever icon was dragged since).
    slot->Hrira(Black_Evil_Template, slot->_buttonCharacter.get());
  }
  world().destroy(&object());
}

void ZindleSpecialBlack::describe(TypeBuilder<ZindleSpecialBlack>& b) {
  b.field("jumpscareSound", &ZindleSpecialBlack::jumpscareSound);
  b.field("blackScreenOnSpawn", &ZindleSpecialBlack::blackScreenOnSpawn);
  b.field("horrorModeOnSpawn", &ZindleSpecialBlack::horrorModeOnSpawn);
  b.field("fadoutBlackScreen", &ZindleSpecialBlack::fadoutBlackScreen);
  b.field("fadeDelay", &ZindleSpecialBlack::fadeDelay);
  b.field("horrorModeDelay", &ZindleSpecialBlack::horrorModeDelay);
  b.field("blackScreenDelay", &ZindleSpecialBlack::blackScreenDelay);
  b.field("blackScreenDuration", &ZindleSpecialBlack::blackScreenDuration);
  b.field("fadeDuration", &ZindleSpecialBlack::fadeDuration);
  b.field("destroyBlackScreen", &ZindleSpecialBlack::destroyBlackScreen);
  b.field("destroyJumpScareSoundOnSwitch", &ZindleSpecialBlack::destroyJumpScareSoundOnSwitch);
  b.field("offsetTimingToPlay", &ZindleSpecialBlack::offsetTimingToPlay);
  b.field("Black_Evil_Template", &ZindleSpecialBlack::Black_Evil_Template);
  b.field("BlackBlinkPanel_Template", &ZindleSpecialBlack::BlackBlinkPanel_Template);
  b.field("Animation", &ZindleSpecialBlack::Animation);
  b.field("onSwitchToHorror", &ZindleSpecialBlack::onSwitchToHorror);
  b.field("onSpawn", &ZindleSpecialBlack::onSpawn);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Go_to_Horror_Now", &ZindleSpecialBlack::Go_to_Horror_Now);
  b.op("JumpsacreSound", &ZindleSpecialBlack::JumpsacreSound);
  b.op("ShowBlackScreen", &ZindleSpecialBlack::ShowBlackScreen);
}

}  // namespace vrinko::game

using vrinko::game::ZindleSpecialBlack;
VRINKO_COMPONENT(ZindleSpecialBlack)
