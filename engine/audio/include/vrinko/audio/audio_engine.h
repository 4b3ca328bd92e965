#pragma once
// The audio engine: the world's audio service (world.services().get<AudioEngine>()).
//
// Provides: the output rate and channel count, the audio clock, the global listener volume, the
// output filter slot, and voices (a clip started on an exact output sample, stopped, paused,
// resumed, re-levelled, moved) for AudioPlayer. Two outputs: an audio device (SDL; silent output
// when there is none) with the game clock slaved to it, and offline lockstep rendering for
// headless sessions and tests, optionally written to a WAV file, with an optional CSV log of
// every voice the mixer starts.
//
// Scheduling: a voice started by a callback starts at the output sample of the callback's due
// time plus the scheduling delay. The delay is the same for every voice, so voices started "on
// the same boundary" share a sample. It must cover a whole device buffer (the callback renders
// that far ahead of the clock the game follows) plus a late frame, or starts come late; offline
// it is kSchedulingDelay (43 ms), on a device the largest buffer the device may grow to plus
// kSchedulingMargin. It never changes while the game runs: the voices of later boundaries must
// land on the grid of the ones already sounding. A voice that still arrives late starts that
// many samples into its clip, and is counted and logged.
//
// Every call here belongs to the main thread.
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vrinko/audio/audio_format.h"
#include "vrinko/audio/output_filter.h"
#include "vrinko/core/handle.h"

namespace vrinko {
class TimeSource;
class World;
}

namespace vrinko {

class AudioClip;
class AudioPlayer;
class Mixer;
class Backend;
class DeviceOutput;
struct MixerCommand;
struct CallbackClock;

struct AudioOptions {
  enum class Output { Device, Offline };
  Output output = Output::Device;
  std::string mixOutPath;    // offline: the whole output mix, as a 32-bit float stereo WAV
  std::string voiceLogPath;  // CSV: output sample, clip name, object path of each voice started
  int maxVoices = 256;
  // Device output: the buffer asked of the device, in frames, and the most it may grow to when
  // underruns keep coming (0: twice the asked one). 4096 frames (85 ms) is the smallest buffer
  // that a real sound server played without a dropout, as an ordinary user on a machine with
  // every CPU busy (BENCHMARKS.md, "Real sound server"); the settings "audio.bufferFrames" and
  // "audio.maxBufferFrames" give these.
  int deviceBufferFrames = 4096;
  int maxDeviceBufferFrames = 6144;
};

struct VoiceId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
};

struct VoiceSpec {
  std::shared_ptr<const AudioClip> clip;
  std::int64_t at = 0;      // output sample of the first frame
  std::int64_t offset = 0;  // clip frame to start from
  bool loop = false;
  float volume = 1;
  bool mute = false;
  bool ignoreListener = false;
  std::string objectPath;  // for the voice log
  // The player the voice belongs to (addPlayer() gives the number; 0: none). The tail a loop
  // sounds past its end follows the gain changes, pauses and stops of its owner's later voices,
  // and the owner's own word (setOwnerTrailParams, stopOwnerTrails) when no voice of it sounds.
  std::uint32_t owner = 0;
};

class AudioEngine {
 public:
  // Offline buffer (lockstep rendering) and delay: 512 frames = 10.7 ms, 2048 = 43 ms. A device
  // has its own buffer (AudioOptions::deviceBufferFrames, the setting "audio.bufferFrames"): this
  // game starts its voices on loop boundaries well ahead, so a short device buffer buys nothing
  // and underruns on a busy machine (see BENCHMARKS.md, "Real sound server").
  static constexpr int kBufferFrames = 512;
  static constexpr std::int64_t kSchedulingDelay = 2048;
  // Beyond the device buffer: a late 60 fps frame and the command's way to the audio thread.
  static constexpr std::int64_t kSchedulingMargin = 1536;
  // Device buffers asked for are kept within these.
  static constexpr int kMinDeviceBufferFrames = 256;
  static constexpr int kMaxDeviceBufferFrames = 16384;

  // Creates the AudioEngine as the world's audio service and hooks it into the frame:
  //  - play calls take the running callback's due time from the world's time;
  //  - device output: the world's clock becomes the audio-slaved clock (setTimeSource), and the
  //    engine is pumped after each frame;
  //  - offline output: after each frame the mix is rendered up to the sample of the frame's time
  //    (lockstep), so a fixed-step world gives the same output on every run.
  static AudioEngine& install(World& world, const AudioOptions& options = {});

  explicit AudioEngine(const AudioOptions& options = {});
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  int outputRate() const { return kAudioOutputRate; }
  int channels() const { return kAudioChannels; }
  bool offline() const { return options_.output == AudioOptions::Output::Offline; }

  // Where "now" comes from for play calls: the due time, in game seconds, of the callback that is
  // running. install() points it at the world's time.
  void setDueTimeSource(std::function<double()> dueSeconds) { due_ = std::move(dueSeconds); }
  double dueTime() const { return due_ ? due_() : 0.0; }
  // The output sample a voice started now begins on.
  std::int64_t scheduleSample() const;
  // The audio clock as a callback sees it: the output time, in seconds, at which a voice started
  // now begins. playScheduled(dspTime() + x) therefore starts exactly x after a play() made now.
  double dspTime() const { return static_cast<double>(scheduleSample()) / kAudioOutputRate; }
  // Frames the mixer has produced so far (the audio thread's clock).
  std::int64_t renderedSamples() const;
  // Output samples between a play call's due time and its voice's first sample.
  std::int64_t schedulingDelay() const { return schedulingDelay_; }
  // Device output: the buffer the device gave (it may grow), and the underruns counted so far.
  int deviceBufferFrames() const;
  int underruns() const;
  // Voices that reached the mixer after their sample (they started into their clip).
  int lateStarts() const { return lateStarts_; }

  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float v);
  // Replaces the output filter (an empty function removes it); effective from the next buffer.
  void setOutputFilter(OutputFilter filter);

  VoiceId startVoice(const VoiceSpec& spec);
  void stopVoice(VoiceId v, std::int64_t at);
  void pauseVoice(VoiceId v, std::int64_t at);
  void resumeVoice(VoiceId v, std::int64_t at);
  void setVoiceParams(VoiceId v, float volume, bool mute, bool ignoreListener, bool loop, std::int64_t at);
  void seekVoice(VoiceId v, std::int64_t frame, std::int64_t at);
  // The tails that a player's (`owner`'s) loops sound past their ends: re-levelled, or faded out
  // as a stop fades, from sample `at`, whether or not a voice of that player still sounds.
  void setOwnerTrailParams(std::uint32_t owner, float volume, bool mute, bool ignoreListener, std::int64_t at);
  void stopOwnerTrails(std::uint32_t owner, std::int64_t at);
  // Waiting for its sample, sounding or paused; false once stopped or finished.
  bool voiceActive(VoiceId v) const;
  // Position in its clip, in frames, as of the last rendered buffer.
  std::int64_t voicePosition(VoiceId v) const;
  int activeVoiceCount() const { return static_cast<int>(slots_.size() - freeSlots_.size()); }

  // Offline output: renders up to (not including) this output sample. Device output: nothing.
  void renderUntil(std::int64_t sample);
  // Once a frame: posts commands that did not fit before, takes the mixer's news (finished
  // voices are released, started voices go to the voice log), syncs players' fields.
  void pump();
  // Stops the device and closes the WAV and CSV files; later calls do nothing.
  void shutdown();
  // Why the mix or the voice log could not be opened or written in full ("" while they are
  // fine); checked after construction and after shutdown, so a lost output is never a success.
  std::string outputError() const;

  // Window mode: a game clock that follows the device's sample count smoothly.
  std::unique_ptr<TimeSource> makeTimeSource();

  // AudioPlayer registers itself so that fields written directly reach the mixer each frame;
  // destroyed players drop out by themselves. Returns the player's owner number for its voices.
  std::uint32_t addPlayer(AudioPlayer* p);

 private:
  struct Slot {
    std::uint32_t generation = 0;
    bool inUse = false;
    bool stopped = false;
    std::int64_t lastAt = 0;
    std::int64_t startAt = 0;
    std::shared_ptr<const AudioClip> clip;
    std::string objectPath;
  };
  void post(const MixerCommand& c);
  void drainEvents();
  bool live(VoiceId v) const;
  void timed(VoiceId v, MixerCommand& c, std::int64_t at);

  AudioOptions options_;
  std::function<double()> due_;
  std::unique_ptr<Mixer> mixer_;
  std::shared_ptr<CallbackClock> clock_;
  std::unique_ptr<Backend> backend_;        // offline
  std::unique_ptr<DeviceOutput> device_;    // device
  std::int64_t schedulingDelay_ = kSchedulingDelay;
  // The earliest start sample posted since the last pump (-1: none): where the next loop
  // boundary's voices start.
  std::int64_t boundaryThisFrame_ = -1;
  int lateStarts_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::deque<MixerCommand> overflow_;
  float listenerVolume_ = 1;
  std::int64_t listenerAt_ = 0;
  // Filters handed to the mixer and not yet given back; freed when it retires them.
  std::vector<OutputFilter*> filters_;
  std::ofstream voiceLog_;
  std::string outputError_;
  std::vector<Handle<AudioPlayer>> players_;
  std::uint32_t lastOwner_ = 0;
  // The clips that trails are reading, by trail: a tail may ring on after its voice has ended.
  std::vector<std::shared_ptr<const AudioClip>> trailClips_;
  bool shutDown_ = false;
};

}  // namespace vrinko
