#pragma once
// A sound in memory, ready for the mixer: interleaved 32-bit floats at the output rate, one or
// two channels. Files are read with libsndfile (WAV, OGG Vorbis, Opus, FLAC, MP3) and converted
// once, at load, to the output rate with a real resampler, so the mixer never resamples.
// Scene fields of type std::shared_ptr<AudioClip> are asset paths of kind "audio".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vrinko/audio/audio_format.h"

namespace vrinko {

class AudioClip {
 public:
  static constexpr const char* kAssetKind = "audio";

  // Reads a sound file and converts it to `outputRate`. Returns nullptr and sets `error` (a line
  // naming the file and the reason) when the file cannot be read.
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

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  // The rate of the samples held (the output rate); sourceFrequency() is the file's own rate.
  int frequency() const { return frequency_; }
  int sourceFrequency() const { return sourceFrequency_; }
  // Length in sample frames (one frame = one sample per channel) and in seconds.
  std::int64_t samples() const { return frames_; }
  double lengthSeconds() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
  const std::vector<float>& data() const { return data_; }

 private:
  AudioClip() = default;
  std::string name_;
  int channels_ = 0;
  int frequency_ = 0;
  int sourceFrequency_ = 0;
  std::int64_t frames_ = 0;
  std::vector<float> data_;
};

// Resamples interleaved floats with libsoxr (high quality). The frame count of the result is
// round(frames * to / from).
std::vector<float> resampleInterleaved(const std::vector<float>& in, int channels, int from, int to);

}  // namespace vrinko
