#pragma once
// A sound in memory, ready for the mixer: interleaved samples at the output rate, one or two
// channels. Files are read with libsndfile (WAV, OGG Vorbis, Opus, FLAC, MP3) and converted
// once to the output rate with a real resampler, so the mixer never resamples.
//
// Sample storage: a 16-bit PCM file at the output rate stays 16-bit in memory (half the size of
// floats; the mixer converts while it mixes, to exactly the floats libsndfile would have made);
// everything else is held as 32-bit floats.
//
// Uncompressed files (PCM or float WAV, AIFF, ...) are read lazily: load() reads only the header,
// so the clip's length, channels and rate are known at once, and the samples are decoded the
// first time they are needed: prefetch() asks the background loader for them, ensureLoaded()
// decodes them on the calling thread unless they are already there (or waits for the loader if it
// is at it). Compressed files are decoded by load(), since only decoding tells their exact length.
// Scene fields of type std::shared_ptr<AudioClip> are asset paths of kind "audio".
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vrinko/audio/audio_format.h"

namespace vrinko {

enum class SampleFormat : std::uint8_t { Float32, Int16 };

class AudioClip : public std::enable_shared_from_this<AudioClip> {
 public:
  static constexpr const char* kAssetKind = "audio";

  // Reads a sound file's header (uncompressed files) or the whole file (compressed ones) and
  // converts to `outputRate`. Returns nullptr and sets `error` (a line naming the file and the
  // reason) when the file cannot be read.
  static std::shared_ptr<AudioClip> load(const std::string& path, std::string& error,
                                         int outputRate = kAudioOutputRate);
  // Decodes a sound file held in memory (a file read by a web request), the same formats as
  // load(). Returns nullptr and sets `error` when the bytes are not a sound libsndfile reads.
  static std::shared_ptr<AudioClip> decode(std::string name, const std::string& bytes, std::string& error,
                                           int outputRate = kAudioOutputRate);
  // Wraps samples made in code (generated sounds, tests). More than two channels keep the first
  // two; a rate other than `outputRate` is resampled.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int channels, int rate,
                                                std::vector<float> interleaved,
                                                int outputRate = kAudioOutputRate);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  // The rate of the samples held (the output rate); sourceFrequency() is the file's own rate.
  int frequency() const { return frequency_; }
  int sourceFrequency() const { return sourceFrequency_; }
  // Length in sample frames (one frame = one sample per channel) and in seconds; known before
  // the samples are decoded. A loop with a tail: the loop's length (a voice ends there).
  std::int64_t samples() const { return frames_; }
  double lengthSeconds() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
  SampleFormat format() const { return format_; }
  // A seamless loop: played again on the sample where it ends, it runs on without a seam.
  // Files say so with a sampler loop that starts on their first frame. Two kinds:
  //  - a loop with a tail (tailSamples() > 0): the loop region begins clean, as a first start
  //    should, and what rings past its end is held after it; the mixer sounds that tail under
  //    whatever follows, so a repeat hears the loop's true decay;
  //  - a loop over the whole file (no tail): its start holds its own wrapped tail, so the mixer
  //    fades it in and lets its end crossfade into whatever follows.
  bool seamlessLoop() const { return seamlessLoop_; }
  void setSeamlessLoop(bool seamless) {
    seamlessLoop_ = seamless;
    if (!seamless) untail();
  }
  // Frames held after the loop region (0 for anything but a loop with a tail). The samples hold
  // samples() + tailSamples() frames.
  std::int64_t tailSamples() const { return tailFrames_; }
  // Makes a seamless loop of the first `loopFrames` frames, the rest its tail (clips made in code).
  void setLoopWithTail(std::int64_t loopFrames);

  // True once the samples are in memory.
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  // Decodes the samples now unless they are in memory already; any thread. A file that can no
  // longer be read leaves silence of the clip's length (and an error line in the log).
  void ensureLoaded() const;
  // Asks the background loader to decode the samples soon; returns at once.
  void prefetch() const;

  // The samples, interleaved, decoding them first if needed: floatSamples() for Float32 clips,
  // pcm16Samples() for Int16 ones; the other is null.
  const float* floatSamples() const;
  const std::int16_t* pcm16Samples() const;
  // One interleaved sample as a float, whatever the storage (tests and analysis, not mixing).
  float sampleAt(std::size_t interleavedIndex) const;
  // Bytes of sample memory held (0 until decoded).
  std::size_t sampleBytes() const;

 private:
  AudioClip() = default;
  void decodeSamples() const;
  void untail() {
    frames_ += tailFrames_;
    tailFrames_ = 0;
  }

  std::string name_;
  std::string path_;        // lazily read clips: the file
  int sourceChannels_ = 0;  // lazily read clips: the file's channel count
  int channels_ = 0;
  int frequency_ = 0;
  int sourceFrequency_ = 0;
  std::int64_t frames_ = 0;      // the loop region of a loop with a tail
  std::int64_t tailFrames_ = 0;  // held after frames_
  SampleFormat format_ = SampleFormat::Float32;
  bool seamlessLoop_ = false;
  // Written once, by whichever thread decodes first (decodeOnce_), before ready_ is set.
  mutable std::vector<float> float_;
  mutable std::vector<std::int16_t> pcm16_;
  mutable std::once_flag decodeOnce_;
  mutable std::atomic<bool> ready_{false};
};

// Resamples interleaved floats with libsoxr (high quality). The frame count of the result is
// round(frames * to / from).
std::vector<float> resampleInterleaved(const std::vector<float>& in, int channels, int from, int to);

}  // namespace vrinko
