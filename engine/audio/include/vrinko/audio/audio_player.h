#pragma once
// AudioPlayer: the component that sounds clips from a scene object.
//
// A player has its own clip (play() restarts it; loop applies to it) and any number of
// overlapping one-shots (playOneShot); stop() silences both, pause()/unPause() hold and continue
// both at the same sample. Every call takes effect on the output sample of the running callback's
// due time (plus the engine's scheduling delay), so players started on one boundary start on one
// sample. mute keeps a voice running silently; ignoreListenerVolume keeps it audible when the
// global listener volume is 0. Nothing steps the output: from its sample, a change of volume,
// mute or listener volume ramps over 10 ms and a stop fades out over 5 ms
// (vrinko/audio/gain_ramps.h); a start is never moved. Disabling the player stops it; enabling it plays the clip when
// playOnAwake is set. In a world without an AudioEngine (a test world with no sound) every call
// does nothing.
//
// Fields may be written directly (scene files, game code): the engine passes volume, mute, loop
// and ignoreListenerVolume to the mixer once a frame. The setters apply them at once, on the
// sample of the running callback.
#include <memory>
#include <vector>

#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/component.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko {

class AudioClip;

class AudioPlayer : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = true;
  bool ignoreListenerVolume = false;


  void play();
  void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  // Starts the player's clip at this time of the audio clock (AudioEngine::dspTime()).
  void playScheduled(double dspTime);
  void pause();
  void unPause();
  void stop();
  // The clip or a one-shot is sounding (or waiting for its start sample), and not paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Position in the player's own clip, in seconds.
  double time() const;
  void setTime(double seconds);

  void setVolume(float v);
  void setMute(bool m);
  void setLoop(bool l);
  void setIgnoreListenerVolume(bool i);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Called by the engine once a frame: sends fields that were written directly.
  void syncFields();

  static void describe(TypeBuilder<AudioPlayer>& b);

 private:
  AudioEngine* engine() const;
  void startMain(std::int64_t at);
  void sendParams(std::int64_t at);
  void prune();

  VoiceId main_;
  std::uint32_t owner_ = 0;  // the engine's number for this player's voices
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  std::vector<OneShot> oneShots_;
  bool paused_ = false;
  std::int64_t pendingOffset_ = 0;  // setTime() before play()
  // What the mixer was last told.
  float sentVolume_ = 1;
  bool sentMute_ = false;
  bool sentLoop_ = false;
  bool sentIgnore_ = false;
};

}  // namespace vrinko
