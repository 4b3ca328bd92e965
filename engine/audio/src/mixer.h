#pragma once
// The mixer: everything that runs on the audio thread.
//
// Provides: a pre-allocated voice pool, timed commands (start, stop, pause, resume, gain, seek,
// listener volume, output filter) that take effect on an exact output sample, the master bus,
// the output filter, and the audio clock (frames rendered so far).
// Gain never jumps: a change of volume, mute or listener volume ramps over kGainRampFrames; a stop
// fades over kFadeFrames before the voice ends; a pause fades out over kFadeFrames while the voice
// holds its place, a resume fades it back in, and a seek fades the old place out while the new one
// fades in. A fade only shapes the gain: a voice's first frame is still on its start sample, and a
// paused voice holds the position of its pause's sample.
// Loops with a tail (the frames after their loop region): a voice plays the loop region, clean
// from its start, and where it passes the loop end (ending, or wrapping round) the tail carries
// on as a trail under whatever starts on that sample, so a loop that follows itself or another
// loop hears the true decay of the last bar. A trail is not a voice: the voice ends (or wraps) on
// its loop end as any clip does; its trail follows the volume and mute sent to a live voice of the
// same owner (the same player) or to the owner itself, and the listener volume, and fades out when
// such a voice is paused or stopped, or the owner is stopped. Trails never take the event room
// the voices need; when none is free, a tail is dropped. A loop over its whole file (no tail, its
// start holds its wrapped tail) fades in over kFadeFrames instead and, reaching its end, runs on
// into its own start while it fades out.
// Threads: post() and poll() belong to the main thread, renderFrames() to the audio thread; they
// meet only in two lock-free rings and a few atomics. renderFrames() never allocates, locks,
// waits or touches files.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "spsc_ring.h"
#include "vrinko/audio/audio_format.h"
#include "vrinko/audio/gain_ramps.h"
#include "vrinko/audio/output_filter.h"

namespace vrinko {

struct MixerCommand {
  // OwnerParams and OwnerStop reach the trails of one player (`owner`) whether or not a voice of
  // it still sounds: a tail outlives its voice, and the player's mute or stop must reach it then.
  enum class Kind : std::uint8_t {
    Start,
    Stop,
    Pause,
    Resume,
    SetParams,
    Seek,
    ListenerVolume,
    Filter,
    OwnerParams,
    OwnerStop
  };
  Kind kind = Kind::Start;
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  std::int64_t at = 0;  // output sample at which the command takes effect
  // Start: the clip's samples (kept alive by the main thread until the voice has ended), floats
  // in `data` or 16-bit samples in `pcm16` (the other null).
  const float* data = nullptr;
  const std::int16_t* pcm16 = nullptr;
  std::int64_t frames = 0;
  int channels = 0;
  std::int64_t offset = 0;  // Start: first clip frame; Seek: the new position
  // Start and SetParams.
  float volume = 1;
  bool mute = false;
  bool ignoreListener = false;
  bool loop = false;
  // Start: the clip is a seamless loop; with `tail` frames after its `frames` (sounded as a
  // trail past its loop end), or over its whole length (fades in, and crossfades at its end).
  bool seamless = false;
  std::int64_t tail = 0;
  // Start: the player the voice belongs to (0: none); its trails follow that player's voices.
  // OwnerParams, OwnerStop: the player whose trails they reach.
  std::uint32_t owner = 0;
  // ListenerVolume.
  float value = 1;
  // Filter: the new filter (or null); the old one comes back in a FilterRetired event.
  OutputFilter* filter = nullptr;
};

struct MixerEvent {
  // TrailStarted: trail `trail` reads the samples of the voice in `slot` (the main thread keeps
  // them alive until TrailEnded for it, which may come after the voice has ended).
  enum class Kind : std::uint8_t { Started, Ended, FilterRetired, TrailStarted, TrailEnded };
  Kind kind = Kind::Started;
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  std::int64_t sample = 0;  // Started: the output sample of the voice's first frame
  OutputFilter* filter = nullptr;
  std::uint32_t trail = 0;
};

class Mixer {
 public:
  static constexpr int kMaxPending = 4096;

  // The output is always stereo (the device, the recorder and the WAV files are).
  explicit Mixer(int maxVoices);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int channels() const { return kAudioChannels; }
  int maxVoices() const { return static_cast<int>(voices_.size()); }

  // Main thread. False when the ring is full (the caller keeps the command and retries).
  bool post(const MixerCommand& c) { return commands_.push(c); }
  bool poll(MixerEvent& e) { return events_.pop(e); }

  // Audio thread: mixes the next `frames` frames into `out` (interleaved, overwritten).
  void renderFrames(float* out, int frames);

  // The audio clock: frames rendered so far.
  std::int64_t renderedFrames() const { return rendered_.load(std::memory_order_acquire); }
  // A voice's position in its clip as of the last rendered buffer (main thread reads it).
  std::int64_t voicePosition(std::uint32_t slot) const {
    return status_[slot].position.load(std::memory_order_acquire);
  }
  // Main thread, before posting a Start for a fresh slot: the position time() reads until then.
  void presetPosition(std::uint32_t slot, std::int64_t frame) {
    status_[slot].position.store(frame, std::memory_order_release);
  }
  // The generation of the voice that last ended in this slot.
  std::uint32_t endedGeneration(std::uint32_t slot) const {
    return status_[slot].ended.load(std::memory_order_acquire);
  }

 private:
  enum class State : std::uint8_t { Free, Playing, Paused };
  // A voice, or a trail: a tail past a loop end, or the fading-out side of a pause or a seek.
  struct Voice {
    State state = State::Free;
    std::uint32_t generation = 0;
    const float* data = nullptr;
    const std::int16_t* pcm16 = nullptr;
    std::int64_t frames = 0;
    int channels = 0;
    std::int64_t position = 0;
    float volume = 1;
    bool mute = false;
    bool ignoreListener = false;
    bool loop = false;
    bool wrapped = false;   // a seamless loop over its whole clip
    std::int64_t tail = 0;  // frames held after `frames`, sounded as a trail
    std::uint32_t owner = 0;
    bool stopping = false;  // fading out; ends when the gain reaches 0
    // The gain applied now and the one it is ramping to, `rampLeft` frames away, `rampStep` a frame.
    float gain = 0;
    float target = 0;
    float rampStep = 0;
    std::int64_t rampLeft = 0;
    std::uint32_t cancelled = 0;  // generation stopped before its start sample came
    // Trails: the voice it came from (a pause's fade-out of slot + 1; 0 otherwise), and the start
    // of the segment it has been mixed into already.
    std::uint32_t pausedFrom = 0;
    std::int64_t mixedAt = -1;
  };
  struct alignas(64) Status {
    std::atomic<std::int64_t> position{0};
    std::atomic<std::uint32_t> ended{0};
  };

  void takeCommands();
  void apply(const MixerCommand& c, std::int64_t now);
  void mixSegment(float* out, int frames, std::int64_t segStart);
  // Mixes `frames` frames of a voice (slot >= 0) or a trail (slot < 0, index `-slot - 1`).
  void mixVoice(Voice& v, float* out, std::int64_t frames, std::int64_t segStart, std::int64_t slot);
  void endVoice(std::uint32_t slot, std::int64_t sample);
  // A trail copying voice `v` (its gain and place), or null when all are in use.
  Voice* startTrail(const Voice& v, std::uint32_t slot);
  void endTrail(Voice& t);
  // Applies a voice's command to the trails of its owner.
  template <class F>
  void forOwnerTrails(const Voice& v, F&& f);
  template <class F>
  void forOwnerTrails(std::uint32_t owner, F&& f);
  float targetGain(const Voice& v) const;
  void retarget(Voice& v, std::int64_t frames);
  void emit(const MixerEvent& e);

  std::vector<Voice> voices_;
  std::vector<Voice> trails_;
  std::size_t trailsInUse_ = 0;
  std::unique_ptr<Status[]> status_;
  SpscRing<MixerCommand> commands_;
  SpscRing<MixerEvent> events_;
  // Commands taken from the ring and waiting for their sample, ordered by `at` (stable).
  std::vector<MixerCommand> pending_;
  std::size_t pendingHead_ = 0;  // pending_[pendingHead_, pending_.size()) are waiting
  float listenerVolume_ = 1;
  OutputFilter* filter_ = nullptr;
  std::int64_t clock_ = 0;  // audio thread's own copy of the clock
  std::atomic<std::int64_t> rendered_{0};
};

}  // namespace vrinko
