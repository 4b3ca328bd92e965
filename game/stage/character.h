#pragma once
// Character: a performer that a slot creates when the player drops a sound icon on it.
//
// It waits in the clock's waiting list and, on the next loop boundary, is told Play("Loop1") or
// Play("Loop2"). Its picture is driven by one player, chosen in this order: a frame-key player
// (AnimationTest) on it or below it, which also starts the loop sound; else an animator, whose
// clips raise PlaySound_1 / PlaySound_2 through the animation event relay; else a vector clip,
// through the SwfWrapper on the same object, which starts the sounds at its loop frames. When
// dismissed it leaves the stage (moving down, up, or fading in place) and refuses every later request.
//
// Audio players are collected along the parent chain, nearest first: a player on the slot holder
// is shared with the slot, which mutes and stops it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/animation/performer_voice.h"
#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Animator;
class SpriteRenderer;
class AudioClip;
class AudioPlayer;
class VectorClipPlayer;
}  // namespace vrinko

namespace vrinko::game {

class AnimationTest;

class Character : public Component, public PerformerVoice {
 public:
  float moveDistance = 10;
  float moveSpeed = 20;   // world units per second; also alpha lost per second on a fading move
  Handle<Animator> animator;
  std::shared_ptr<AudioClip> Sound1, Sound2;
  std::vector<Handle<AudioPlayer>> audioSources;
  bool dead = false;
  float fadeawaySpeed = 1;
  Handle<SpriteRenderer> mainSprite, muteSprite;
  bool playOneShot = true;
  bool forceFirstLoop = false;
  bool fadawayExit = false;
  bool upExit = false;
  bool inPlaceExit = false;

  Event<std::string> onPlay;
  Event<> onPlay1, onPlay2;
  Event<> onDown;
  Event<bool> onMuted;
  Event<int> onSortingOrderSet;

  Handle<AnimationTest> animationTest;
  // The vector clip of a vector-drawn performer, handed over by its SwfWrapper when created:
  // muting, drawing order and fading exits then act on the clip.
  Handle<VectorClipPlayer> vectorClip;
  void SetVectorClip(VectorClipPlayer* clip) override;

  void Play(std::string animation);
  void PlaySound1(bool schedueled, double time) override;
  void PlaySound2(bool schedueled, double time) override;
  void PlaySound_1() override;
  void PlaySound_2() override;
  Event<bool>& MutedChanged() override { return onMuted; }
  Event<int>& SortingOrderChanged() override { return onSortingOrderSet; }
  void MoveDown();
  void MoveDown(float dist, std::function<void()> onDoneCallback);
  void Mute(bool mute);
  void SetOrder(int myOrder);
  void StopAudio();
  void UpdatSrits();
  void SetSounds(std::shared_ptr<AudioClip> audioClip1, std::shared_ptr<AudioClip> audioClip2);

  void awake() override;
  void start() override;
  void onDisable() override;

  static void describe(TypeBuilder<Character>& b);

 private:
  AudioPlayer* player(std::size_t i) const;
  // Finds the picture players. A performer placed in the very frame of a boundary is told to
  // play before its start step, so Play resolves them too.
  void resolvePictures();
  bool picturesResolved_ = false;
  // Rasterises every pose the picture player can show (see performer_poses.h).
  void preparePoses();
  // Keeps those pictures while the performer lives.
  std::shared_ptr<const void> posesKeeper_ = std::make_shared<int>(0);
  void startSound(std::size_t playerIndex, const std::shared_ptr<AudioClip>& clip, bool schedueled, double time);
  Color currentColour() const;
  void applyColour(Color c);
  Routine moveRoutine(Vec3 target, std::function<void()> onDoneCallback);
  Routine fadeRoutine();
};

}  // namespace vrinko::game
