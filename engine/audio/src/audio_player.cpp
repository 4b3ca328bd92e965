// AudioPlayer: a player's own clip and its one-shots, on the engine's voices.
#include "vrinko/audio/audio_player.h"

#include <algorithm>
#include <cmath>

#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko {

// Turns a component's fields and calls into timed commands for the AudioEngine, which does the
// sounding; the player keeps voice ids, main_ for its clip and oneShots_ for sounds layered over
// it. A command that touches several voices uses one output sample for them all, so they change
// together. The fields can be written directly, so the sent copies remember what was last passed
// on and syncFields() forwards a difference. awake() must run before a voice starts, because each
// VoiceSpec carries the owner_ it obtains.
void AudioPlayer::describe(TypeBuilder<AudioPlayer>& b) {
  b.field("clip", &AudioPlayer::clip);
  b.field("volume", &AudioPlayer::volume);
  b.field("mute", &AudioPlayer::mute);
  b.field("loop", &AudioPlayer::loop);
  b.field("playOnAwake", &AudioPlayer::playOnAwake);
  b.field("ignoreListenerVolume", &AudioPlayer::ignoreListenerVolume);
  b.op("Play", &AudioPlayer::play);
  b.op("Stop", &AudioPlayer::stop);
  b.op("Pause", &AudioPlayer::pause);
  b.op("UnPause", &AudioPlayer::unPause);
}

VRINKO_COMPONENT(AudioPlayer)

AudioEngine* AudioPlayer::engine() const { return world().services().get<AudioEngine>(); }

// Taking the starting values as already sent keeps the first syncFields() from posting a change
// that never happened.
void AudioPlayer::awake() {
  sentVolume_ = volume;
  sentMute_ = mute;
  sentLoop_ = loop;
  sentIgnore_ = ignoreListenerVolume;
  if (AudioEngine* e = engine()) owner_ = e->addPlayer(this);
}

void AudioPlayer::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioPlayer::onDisable() { stop(); }
void AudioPlayer::onDestroy() { stop(); }

// Drops ids of one-shots that have ended; playOneShot() runs it before adding another, so the list
// does not grow with every sound played.
void AudioPlayer::prune() {
  AudioEngine* e = engine();
  std::erase_if(oneShots_, [e](const OneShot& s) { return !e || !e->voiceActive(s.voice); });
}

void AudioPlayer::startMain(std::int64_t at) {
  AudioEngine* e = engine();
  if (!e || !clip) return;
  // The old voice stops on the very sample the new one starts, so a restart has neither overlap
  // nor gap.
  e->stopVoice(main_, at);
  const auto offset = pendingOffset_;
  // An offset set while idle serves one start; the next play() begins at 0 unless setTime() is
  // called again.
  pendingOffset_ = 0;
  VoiceSpec spec;
  spec.clip = clip;
  spec.at = at;
  spec.offset = offset;
  spec.loop = loop;
  spec.volume = volume;
  spec.mute = mute;
  spec.ignoreListener = ignoreListenerVolume;
  spec.objectPath = object().path();
  spec.owner = owner_;
  main_ = e->startVoice(spec);
  // A player that was paused plays again; its paused one-shots stay paused until unPause().
  paused_ = false;
}

void AudioPlayer::play() {
  if (AudioEngine* e = engine()) startMain(e->scheduleSample());
}

void AudioPlayer::playScheduled(double dspTime) {
  // Seconds become an output sample: at 48000 Hz, 1.5 gives 72000.
  if (AudioEngine* e = engine()) startMain(std::llround(dspTime * e->outputRate()));
}

void AudioPlayer::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  AudioEngine* e = engine();
  if (!e || !oneShot) return;
  prune();
  VoiceSpec spec;
  spec.clip = std::move(oneShot);
  spec.at = e->scheduleSample();
  spec.volume = volume * volumeScale;
  spec.mute = mute;
  spec.ignoreListener = ignoreListenerVolume;
  spec.objectPath = object().path();
  spec.owner = owner_;
  // The scale is kept beside the id so sendParams() can recompute the product later: volume 0.5
  // with scale 0.4 plays at 0.2, and raising volume to 1 gives 0.4.
  if (VoiceId v = e->startVoice(spec)) oneShots_.push_back({v, volumeScale});
}

void AudioPlayer::pause() {
  AudioEngine* e = engine();
  if (!e || paused_) return;
  paused_ = true;
  const auto at = e->scheduleSample();
  e->pauseVoice(main_, at);
  for (const OneShot& s : oneShots_) e->pauseVoice(s.voice, at);
}

void AudioPlayer::unPause() {
  AudioEngine* e = engine();
  if (!e || !paused_) return;
  paused_ = false;
  const auto at = e->scheduleSample();
  e->resumeVoice(main_, at);
  for (const OneShot& s : oneShots_) e->resumeVoice(s.voice, at);
}

void AudioPlayer::stop() {
  AudioEngine* e = engine();
  paused_ = false;
  if (!e) return;
  const auto at = e->scheduleSample();
  e->stopVoice(main_, at);
  // Forgetting the id makes a second stop() harmless to whatever plays next.
  main_ = {};
  for (const OneShot& s : oneShots_) e->stopVoice(s.voice, at);
  oneShots_.clear();
  // The tails of its ended loops stop with it, whether or not a voice of it still sounds.
  e->stopOwnerTrails(owner_, at);
}

bool AudioPlayer::isPlaying() const {
  AudioEngine* e = engine();
  // A paused player reports false even though its voices still exist.
  if (!e || paused_) return false;
  if (e->voiceActive(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [e](const OneShot& s) { return e->voiceActive(s.voice); });
}

double AudioPlayer::time() const {
  AudioEngine* e = engine();
  if (!e) return 0;
  // With no active main voice this reports where the next start will begin.
  const std::int64_t frames = e->voiceActive(main_) ? e->voicePosition(main_) : pendingOffset_;
  return static_cast<double>(frames) / e->outputRate();
}

void AudioPlayer::setTime(double seconds) {
  AudioEngine* e = engine();
  if (!e) return;
  // Negative times clamp to frame 0.
  const auto frame = std::max<std::int64_t>(0, std::llround(seconds * e->outputRate()));
  if (e->voiceActive(main_))
    e->seekVoice(main_, frame, e->scheduleSample());
  else
    pendingOffset_ = frame;
}

void AudioPlayer::sendParams(std::int64_t at) {
  AudioEngine* e = engine();
  sentVolume_ = volume;
  sentMute_ = mute;
  sentLoop_ = loop;
  sentIgnore_ = ignoreListenerVolume;
  if (!e) return;
  e->setVoiceParams(main_, volume, mute, ignoreListenerVolume, loop, at);
  // One-shots always get loop false, so switching the player's loop on cannot make them repeat.
  for (const OneShot& s : oneShots_) e->setVoiceParams(s.voice, volume * s.scale, mute, ignoreListenerVolume, false, at);
  // And so do the tails of its ended loops, which no voice's command reaches once their voice has
  // ended (on this very sample, at a loop boundary, or before).
  e->setOwnerTrailParams(owner_, volume, mute, ignoreListenerVolume, at);
}

void AudioPlayer::setVolume(float v) {
  volume = v;
  if (AudioEngine* e = engine()) sendParams(e->scheduleSample());
}
void AudioPlayer::setMute(bool m) {
  mute = m;
  if (AudioEngine* e = engine()) sendParams(e->scheduleSample());
}
void AudioPlayer::setLoop(bool l) {
  loop = l;
  if (AudioEngine* e = engine()) sendParams(e->scheduleSample());
}
void AudioPlayer::setIgnoreListenerVolume(bool i) {
  ignoreListenerVolume = i;
  if (AudioEngine* e = engine()) sendParams(e->scheduleSample());
}

// Setters refresh the sent copies themselves, so only direct field writes show up here; without an
// engine the copies stay old and the next call tries again.
void AudioPlayer::syncFields() {
  if (volume == sentVolume_ && mute == sentMute_ && loop == sentLoop_ && ignoreListenerVolume == sentIgnore_) return;
  if (AudioEngine* e = engine()) sendParams(e->scheduleSample());
}

}  // namespace vrinko
