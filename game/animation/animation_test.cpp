/*
 * Plays two sprite sequences in turn with their sounds. PlayLoop copies a sequence into keys,
 * shows its first key, starts the sound and then two routines: timerRoutine ends the loop through
 * EndLoop, which picks the next one, while animateRoutine steps through the keys with advanceKey.
 * The keys may run out before the timer does; isPlaying then goes false and the animation idles
 * until the timer brings the next loop.
 */
#include "game/animation/animation_test.h"

#include <charconv>

#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko {
template <>
struct EnumNames<game::AnimationTest::Loop> {
  static constexpr std::pair<game::AnimationTest::Loop, const char*> values[] = {
      {game::AnimationTest::Loop::Loop1, "Loop1"},
      {game::AnimationTest::Loop::Loop2, "Loop2"},
  };
};
}  // namespace vrinko

namespace vrinko::game {

namespace {
// Durations at or under this are "not authored": the player's default applies.
constexpr float kUnsetDuration = 0.005f;

// The whole text must be a number: "12" gives 12, while "12a", " 12" and an empty string return
// false. out may already be written on failure, so use it only when the result is true.
bool parseDecimal(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}
}  // namespace

void AnimatioKey::describe(RecordBuilder<AnimatioKey>& b) {
  b.field("index", &AnimatioKey::index);
  b.field("duration", &AnimatioKey::duration);
}

void AnimationTest::SoundAndFrame::describe(RecordBuilder<SoundAndFrame>& b) {
  b.field("loop", &SoundAndFrame::loop);
  b.field("clip", &SoundAndFrame::clip);
  b.field("lookForIndex", &SoundAndFrame::lookForIndex);
  b.field("frameName", &SoundAndFrame::frameName);
  b.field("eventToInvoke", &SoundAndFrame::eventToInvoke);
}

std::string AnimationTest::CurrentFrameName() const {
  if (currentKeyIndex < 0 || static_cast<std::size_t>(currentKeyIndex) >= keys.size()) return {};
  const auto& s = keys[static_cast<std::size_t>(currentKeyIndex)].index;
  return s ? s->name : std::string();
}

void AnimationTest::awake() {
  // Key timing in accumulated-time mode is only as fine as the frame rate.
  world().mutableTime().targetFrameRate = 60;
  // A zero or negative fps would give no usable key time, so 29 frames per second stands in, about
  // 0.034 s a key.
  frameDuration = fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 29.0f;
}

void AnimationTest::onDisable() {
  onLoopStart.removeAllListeners();
  timer_.stop();
  animate_.stop();
}

void AnimationTest::Play_1() {
  if (!audioSource) {
    auto* p = object().addComponent<AudioPlayer>();
    p->playOnAwake = false;
    audioSource = p;
  }
  currentLoop = Loop::Loop1;
  PlayLoop(animationKeys1, sound1);
}

void AnimationTest::Play_2() {
  currentLoop = Loop::Loop2;
  PlayLoop(animationKeys2, sound2);
}

void AnimationTest::PlayLoop(const std::vector<AnimatioKey>& loopKeys, std::shared_ptr<AudioClip> sound) {
  if (isPlaying) {
    isPlaying = false;
    currentKeyIndex = 0;
  }
  // Checked after the reset above, so a call while isDown is set still halts the keys but leaves
  // the sound and the timer alone. When the call comes from EndLoop, the timer routine then
  // finishes and the cycle ends with it.
  if (isDown) {
    Log::info("IS Down !!");
    return;
  }
  // loopKeys may be one of our own sequences: copy before anything else touches them.
  keys = loopKeys;
  AudioPlayer* player = audioSource.get();
  if (player) player->clip = std::move(sound);
  if (!keys.empty()) {
    onFrameIndexIncreased.invoke();
    showKey();
  }
  isPlaying = true;
  if (player) {
    if (playSoundOneShot) {
      if (player->clip) player->playOneShot(player->clip);
    } else {
      player->play();
    }
  }
  // A fresh loop timer and key animation for this loop; the old ones may be the caller.
  timer_.stop();
  timer_ = startRoutine(timerRoutine());
  animate_.stop();
  animate_ = startRoutine(animateRoutine());
  onLoopStart.invoke(currentLoop);
}

// Halts only the key advance; the sound and the loop timer run on, and EndLoop still comes when
// the timer ends.
void AnimationTest::Stop() {
  if (isPlaying) {
    isPlaying = false;
    currentKeyIndex = 0;
  }
}

void AnimationTest::Restart() {
  if (audioSource) audioSource->stop();
  Play_1();
}

// With maxLoopLength 4 and loop 1 started at 0 s, loop 2 starts at 4 s and loop 1 again at 8 s.
// onFrameIndexIncreased is raised here and again by PlayLoop, so a listener hears it twice at a
// boundary when both sequences have keys.
void AnimationTest::EndLoop() {
  if (!keys.empty()) onFrameIndexIncreased.invoke();
  Log::info("Loop Ended !");
  if (currentLoop == Loop::Loop1) {
    onLoop1End.invoke();
    currentLoop = Loop::Loop2;
    PlayLoop(animationKeys2, sound2);
  } else {
    currentLoop = Loop::Loop1;
    if (infiniteLoop) {
      onLoop2End.invoke();
      Play_1();
    } else {
      // Stop comes before the event, so a listener that starts a new loop is not undone by it.
      Stop();
      onLoop2End.invoke();
    }
  }
}

void AnimationTest::setAudioSource(AudioPlayer* player) { audioSource = player; }

void AnimationTest::SetSounds(std::shared_ptr<AudioClip> s1, std::shared_ptr<AudioClip> s2) {
  if (s1) sound1 = std::move(s1);
  if (s2) sound2 = std::move(s2);
}

// Null clips replace the old ones here, unlike in SetSounds. A loop already running keeps its own
// copy in keys until the next PlayLoop.
void AnimationTest::Initialize(SpriteRenderer* mainSprite, std::vector<AnimatioKey> keys1,
                               std::vector<AnimatioKey> keys2, std::shared_ptr<AudioClip> clip1,
                               std::shared_ptr<AudioClip> clip2) {
  spriteRenderer = mainSprite;
  animationKeys1 = std::move(keys1);
  animationKeys2 = std::move(keys2);
  sound1 = std::move(clip1);
  sound2 = std::move(clip2);
}

// Keys without a match take the replacement of the sprite now shown, and durations stay: with "b"
// shown and a new set of "b" and "c", keys a, b, c become b, b, c. The running copy in keys is not
// rebuilt, so the new sprites reach the other keys at the next PlayLoop.
void AnimationTest::ReplaceSprites(const std::vector<std::shared_ptr<Sprite>>& sprites) {
  const Object* parent = object().parent();
  Log::info("Processing: " + (parent ? parent->name() : object().name()));
  SpriteRenderer* shownOn = spriteRenderer.get();
  const std::shared_ptr<Sprite> shown = shownOn ? shownOn->sprite : nullptr;
  auto byName = [&](const std::shared_ptr<Sprite>& old) -> std::shared_ptr<Sprite> {
    if (!old) return nullptr;
    for (const auto& s : sprites)
      if (s && s->name == old->name) return s;
    return nullptr;
  };
  const std::shared_ptr<Sprite> fallback = byName(shown);
  if (!shownOn || !fallback) {
    Log::error("ReplaceSprites: no sprite named like the one shown on " + object().name());
    return;
  }
  shownOn->sprite = fallback;
  auto rebuild = [&](const std::vector<AnimatioKey>& old) {
    std::vector<AnimatioKey> out;
    out.reserve(old.size());
    for (const auto& k : old) {
      auto s = byName(k.index);
      out.push_back({s ? s : fallback, k.duration});
    }
    return out;
  };
  auto k1 = rebuild(animationKeys1);
  auto k2 = rebuild(animationKeys2);
  animationKeys1 = std::move(k1);
  animationKeys2 = std::move(k2);
}

Routine AnimationTest::timerRoutine() {
  co_await wait::seconds(maxLoopLength);
  legacyAnimationT = 0;
  // EndLoop starts the next loop, which replaces (and so ends) this routine: nothing after it.
  EndLoop();
}

// Callers must first check that keys is not empty. With the default minDuration of 0, a key
// without its own duration lasts a single frame.
float AnimationTest::keyDurationAccumulated() const {
  const float d = keys[static_cast<std::size_t>(currentKeyIndex)].duration;
  return d <= kUnsetDuration ? minDuration : d;
}

float AnimationTest::keyDurationFrameRate() const {
  const float d = keys[static_cast<std::size_t>(currentKeyIndex)].duration;
  return d <= kUnsetDuration ? frameDuration : d;
}

Routine AnimationTest::animateRoutine() {
  // The mode is read once here, so a change to frameRateBased takes effect when the next PlayLoop
  // starts a new routine.
  if (frameRateBased) {
    for (;;) {
      if (isPlaying && !keys.empty()) {
        co_await wait::seconds(keyDurationFrameRate());
        // The loop may have stopped or restarted meanwhile; a restart replaces this routine.
        if (isPlaying && !keys.empty()) advanceKey();
      } else {
        // The idle branch must wait too, or the loop would spin without giving control back.
        co_await wait::seconds(frameDuration);
      }
    }
  }
  legacyAnimationT = 0;
  for (;;) {
    const Time& tm = world().time();
    const float t = static_cast<float>(smoothDeltaTime ? tm.smoothDeltaTime : tm.deltaTime);
    if (isPlaying && !keys.empty()) {
      const float d = keyDurationAccumulated();
      legacyAnimationT += t * animationSpeed;
      if (legacyAnimationT >= d) {
        // The surplus is dropped and a frame advances one key at most: with frames of 0.016 s, a
        // key of 0.03 s changes after two frames, at 0.032 s, and the next one counts from 0.
        legacyAnimationT = 0;
        advanceKey();
      }
    }
    co_await wait::nextFrame();
  }
}

void AnimationTest::advanceKey() {
  // size() is cast before the subtraction because an unsigned 0 minus 1 would wrap to a huge
  // number. Three keys go 0, 1, 2, and the call after that ends the run.
  if (currentKeyIndex < static_cast<int>(keys.size()) - 1) {
    onFrameIndexIncreased.invoke();
    ++currentKeyIndex;
    showKey();
    runFrameTriggers();
  } else {
    // The last key stays on screen until the loop timer starts the next loop.
    isPlaying = false;
    currentKeyIndex = 0;
  }
}

void AnimationTest::showKey() {
  if (SpriteRenderer* r = spriteRenderer.get()) r->sprite = keys[static_cast<std::size_t>(currentKeyIndex)].index;
}

// Only the first matching entry for the current loop fires. The key a loop opens with fires none,
// since PlayLoop shows it without coming through here.
void AnimationTest::runFrameTriggers() {
  const std::string shownName = CurrentFrameName();
  for (const auto& t : soundsAndFrames) {
    if (t.loop != currentLoop) continue;
    bool match = false;
    if (t.lookForIndex) {
      int index = 0;
      if (!parseDecimal(t.frameName, index)) {
        Log::error("AnimationTest on " + object().name() + ": frame trigger \"" + t.frameName +
                   "\" is not a key index");
        continue;
      }
      match = index == currentKeyIndex;
    } else {
      match = shownName == t.frameName;
    }
    if (!match) continue;
    if (audioSource && t.clip) audioSource->playOneShot(t.clip);
    t.eventToInvoke.invoke();
    break;
  }
}

// Playback state such as keys, isPlaying and currentKeyIndex is not registered, while isDown is.
void AnimationTest::describe(TypeBuilder<AnimationTest>& b) {
  b.field("spriteRenderer", &AnimationTest::spriteRenderer);
  b.field("audioSource", &AnimationTest::audioSource);
  b.field("frameRateBased", &AnimationTest::frameRateBased);
  b.field("fps", &AnimationTest::fps);
  b.field("animationSpeed", &AnimationTest::animationSpeed);
  b.field("minDuration", &AnimationTest::minDuration);
  b.field("maxLoopLength", &AnimationTest::maxLoopLength);
  b.field("infiniteLoop", &AnimationTest::infiniteLoop);
  b.field("playSoundOneShot", &AnimationTest::playSoundOneShot);
  b.field("smoothDeltaTime", &AnimationTest::smoothDeltaTime);
  b.field("animationKeys1", &AnimationTest::animationKeys1);
  b.field("animationKeys2", &AnimationTest::animationKeys2);
  b.field("soundsAndFrames", &AnimationTest::soundsAndFrames);
  b.field("sound1", &AnimationTest::sound1);
  b.field("sound2", &AnimationTest::sound2);
  b.field("currentLoop", &AnimationTest::currentLoop);
  b.field("onLoop1End", &AnimationTest::onLoop1End);
  b.field("onLoop2End", &AnimationTest::onLoop2End);
  b.field("onFrameIndexIncreased", &AnimationTest::onFrameIndexIncreased);
  b.field("onLoopStart", &AnimationTest::onLoopStart);
  b.field("isDown", &AnimationTest::isDown);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Play_1", &AnimationTest::Play_1);
  b.op("Play_2", &AnimationTest::Play_2);
  b.op("Stop", &AnimationTest::Stop);
  b.op("Restart", &AnimationTest::Restart);
  b.op("EndLoop", &AnimationTest::EndLoop);
  b.op("SetLoopLength", &AnimationTest::SetLoopLength);
}

VRINKO_COMPONENT(AnimationTest)

}  // namespace vrinko::game
