#pragma once
// AnimationTest: the frame-key player. It draws a performer as a sequence of sprites (keys), each
// shown for its own duration, and plays the performer's loop sound with it.
//
// The performer hands it the loop name at a loop boundary; from then on it runs by itself: loop 1
// (keys 1 with sound 1) for maxLoopLength seconds, then loop 2 (keys 2 with sound 2) for the same
// length, alternating for as long as it lives. It keeps step with the stage only because its
// loop length equals the clock's and because it was started on a boundary; the loop timer is a
// routine wait, which counts from the due time of the call that started it, so it never drifts.
//
// Two timing modes for the keys: accumulated frame time (default; animationSpeed applies) or a
// wait per key (frameRateBased). Either way the last key is held until the loop timer ends, and a
// sequence longer than the loop is cut by it.
#include <memory>
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko {
template <class T>
class TypeBuilder;
template <class T>
struct RecordBuilder;
class AudioClip;
class AudioPlayer;
}  // namespace vrinko

namespace vrinko::game {

// One frame of a sequence.
struct AnimatioKey {
  std::shared_ptr<Sprite> index;  // the picture shown for this key
  // Seconds the key is shown; 0.005 or less means the player's default (minDuration in
  // accumulated-time mode, 1 / fps in frame-rate-based mode).
  float duration = 0;

  static void describe(RecordBuilder<AnimatioKey>& b);
};

class AnimationTest : public Component {
 public:
  enum class Loop { Loop1 = 0, Loop2 = 1 };

  // A frame trigger: a one-shot sound and/or an event when a given key is reached in a loop.
  struct SoundAndFrame {
    Loop loop = Loop::Loop1;
    std::shared_ptr<AudioClip> clip;
    bool lookForIndex = false;  // match the key index (true) or the sprite name (false)
    std::string frameName;      // the index as decimal text, or the sprite name
    Event<> eventToInvoke;

    static void describe(RecordBuilder<SoundAndFrame>& b);
  };

  // --- scene fields ---
  Handle<SpriteRenderer> spriteRenderer;
  Handle<AudioPlayer> audioSource;  // the performer replaces it with its player 0
  bool frameRateBased = false;
  int fps = 29;
  float animationSpeed = 1;
  float minDuration = 0;
  float maxLoopLength = 0;
  bool infiniteLoop = true;
  bool playSoundOneShot = true;
  bool smoothDeltaTime = false;
  std::vector<AnimatioKey> animationKeys1;
  std::vector<AnimatioKey> animationKeys2;
  std::vector<SoundAndFrame> soundsAndFrames;
  std::shared_ptr<AudioClip> sound1;
  std::shared_ptr<AudioClip> sound2;
  Loop currentLoop = Loop::Loop1;

  Event<> onLoop1End;
  Event<> onLoop2End;
  Event<> onFrameIndexIncreased;
  Event<Loop> onLoopStart;

  // --- running state ---
  std::vector<AnimatioKey> keys;  // the sequence being played
  bool isPlaying = false;         // keys are advancing
  int currentKeyIndex = 0;
  bool isDown = false;            // the performer is leaving: no new loop may start
  float legacyAnimationT = 0;     // accumulated time of the current key
  float frameDuration = 1.0f / 29.0f;

  // --- properties ---
  bool IsDown() const { return isDown; }
  void setIsDown(bool v) { isDown = v; }
  const std::shared_ptr<AudioClip>& Sound1() const { return sound1; }
  const std::shared_ptr<AudioClip>& Sound2() const { return sound2; }
  // The name of the current key's sprite ("" when nothing is shown).
  std::string CurrentFrameName() const;

  // --- operations ---
  void Play_1();
  void Play_2();
  void PlayLoop(const std::vector<AnimatioKey>& loopKeys, std::shared_ptr<AudioClip> sound);
  void Stop();
  void Restart();
  void EndLoop();
  // A null clip keeps the current sound.
  void SetSounds(std::shared_ptr<AudioClip> s1, std::shared_ptr<AudioClip> s2);
  void setAudioSource(AudioPlayer* player);
  void Initialize(SpriteRenderer* mainSprite, std::vector<AnimatioKey> keys1, std::vector<AnimatioKey> keys2,
                  std::shared_ptr<AudioClip> clip1, std::shared_ptr<AudioClip> clip2);
  void SetLoopLength(float loopLength) { maxLoopLength = loopLength; }
  // Authoring: rebuilds both sequences from a new sprite set, matching sprites by name. Fails
  // (with an error line, changing nothing) when no sprite is named like the one now shown.
  void ReplaceSprites(const std::vector<std::shared_ptr<Sprite>>& sprites);

  void awake() override;
  void onDisable() override;

  static void describe(TypeBuilder<AnimationTest>& b);

 private:
  Routine timerRoutine();
  Routine animateRoutine();
  void advanceKey();
  void runFrameTriggers();
  void showKey();
  // Default key durations of the two timing modes.
  float keyDurationAccumulated() const;
  float keyDurationFrameRate() const;

  RoutineHandle timer_;
  RoutineHandle animate_;
};

}  // namespace vrinko::game
