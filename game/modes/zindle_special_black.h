#pragma once
// ZindleSpecialBlack: the black performer, the one sound icon that turns the whole stage to horror.
//
// Placed on a slot, it decides when the switch happens: at its creation, or (offsetTimingToPlay)
// each time the performer is told to play, it schedules a black screen (ShowBlackScreen) and the
// switch itself (Go_to_Horror_Now). With equal delays the black screen always comes first: at
// creation the switch is scheduled one frame later, and on a play the black screen is scheduled
// first. The jumpscare (JumpsacreSound) plays on an object of its own, "Jumpscare", through a
// player that ignores the listener volume, so it stays audible while the clock mutes the stage.
// The switch hands the slot to the evil black performer (Black_Evil_Template), which waits for
// the clock like any placed performer, and removes this performer.
//
// Scheduled calls belong to this component: a black performer dismissed and destroyed before its
// timers fall due switches nothing. The black screen and the jumpscare object outlive it.
#include <memory>

#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"
#include "vrinko/core/template.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AudioClip;
}  // namespace vrinko

namespace vrinko::game {

class Character;
class Vocel;

class ZindleSpecialBlack : public Component {
 public:
  std::shared_ptr<AudioClip> jumpscareSound;
  bool blackScreenOnSpawn = false;
  bool horrorModeOnSpawn = false;
  bool fadoutBlackScreen = false;
  float fadeDelay = 3;
  float horrorModeDelay = 0;
  float blackScreenDelay = 0;
  float blackScreenDuration = 0;
  float fadeDuration = 1.6f;
  bool destroyBlackScreen = true;
  bool destroyJumpScareSoundOnSwitch = true;
  bool offsetTimingToPlay = false;
  Handle<Vocel> p;  // the slot that holds this performer, found when enabled
  std::shared_ptr<ObjectTemplate> Black_Evil_Template;
  std::shared_ptr<ObjectTemplate> BlackBlinkPanel_Template;
  // The component sits one level below the performer's root.
  bool Animation = false;
  Event<> onSwitchToHorror;
  Event<> onSpawn;
  Handle<Object> activeBlackScreen;
  Handle<Character> character;
  Handle<Object> audio;  // the "Jumpscare" object while it exists

  Object* ActiveBlackScreen() const { return activeBlackScreen.get(); }

  void Go_to_Horror_Now();
  void JumpsacreSound();
  void ShowBlackScreen();

  void onEnable() override;
  void start() override;
  void onDestroy() override;

  static void describe(TypeBuilder<ZindleSpecialBlack>& b);

 private:
  Routine startUp();
  // The timers of one start-up or one play.
  void scheduleBlackScreen();
  void scheduleSwitch();
};

}  // namespace vrinko::game
