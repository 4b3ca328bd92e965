// Clip loading: libsndfile reads, libsoxr converts to the output rate, once.
#include "vrinko/audio/audio_clip.h"

#include <sndfile.h>
#include <soxr.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vrinko {

namespace {
// Telephone sound to studio masters; the resampler's ratios stay sane within this range.
constexpr int kMinRate = 1000, kMaxRate = 384000;
constexpr int kMaxChannels = 64;
// 256 MB of samples: over eleven minutes of stereo at 48 kHz, far past any loop or recording.
constexpr std::uint64_t kMaxSamples = std::uint64_t{1} << 26;
}  // namespace

std::vector<float> resampleInterleaved(const std::vector<float>& in, int channels, int from, int to) {
  if (from == to || in.empty() || channels <= 0) return in;
  const std::size_t inFrames = in.size() / static_cast<std::size_t>(channels);
  const auto outFrames = static_cast<std::size_t>(
      std::llround(static_cast<double>(inFrames) * to / static_cast<double>(from)));
  // A ratio so extreme that nothing comes out would hand soxr an empty buffer to write to.
  if (outFrames == 0) return {};
  std::vector<float> out(outFrames * static_cast<std::size_t>(channels));
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  std::size_t done = 0;
  const soxr_error_t err = soxr_oneshot(from, to, static_cast<unsigned>(channels), in.data(), inFrames,
                                        nullptr, out.data(), outFrames, &done, &io, &quality, nullptr);
  if (err) return {};
  out.resize(done * static_cast<std::size_t>(channels));
  // soxr may hand back a frame or so less than the exact ratio; pad so lengths stay predictable.
  out.resize(outFrames * static_cast<std::size_t>(channels), 0.0f);
  return out;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int channels, int rate,
                                                  std::vector<float> interleaved, int outputRate) {
  if (channels <= 0 || rate <= 0) return nullptr;
  if (channels > 2) {
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    std::vector<float> stereo(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
      stereo[2 * f] = interleaved[f * static_cast<std::size_t>(channels)];
      stereo[2 * f + 1] = interleaved[f * static_cast<std::size_t>(channels) + 1];
    }
    interleaved = std::move(stereo);
    channels = 2;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sourceFrequency_ = rate;
  clip->frequency_ = outputRate;
  clip->data_ = resampleInterleaved(interleaved, channels, rate, outputRate);
  clip->frames_ = static_cast<std::int64_t>(clip->data_.size() / static_cast<std::size_t>(channels));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path, std::string& error, int outputRate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = "Cannot read sound file " + path + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  // The header's word is all there is before the samples are read: a hostile or broken file may
  // claim any rate, channel count or length, so each is bounded before memory is asked for.
  std::string bad;
  if (info.samplerate < kMinRate || info.samplerate > kMaxRate)
    bad = "a sample rate of " + std::to_string(info.samplerate) + " Hz (expected " + std::to_string(kMinRate) + " to " +
          std::to_string(kMaxRate) + ")";
  else if (info.channels < 1 || info.channels > kMaxChannels)
    bad = std::to_string(info.channels) + " channels (expected 1 to " + std::to_string(kMaxChannels) + ")";
  else if (info.frames < 0 ||
           static_cast<std::uint64_t>(info.frames) * static_cast<std::uint64_t>(info.channels) > kMaxSamples)
    bad = std::to_string(info.frames) + " frames (expected at most " + std::to_string(kMaxSamples) + " samples in all)";
  if (!bad.empty()) {
    sf_close(file);
    error = "Cannot read sound file " + path + ": " + bad;
    return nullptr;
  }
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  if (read < 0 || info.channels <= 0 || info.samplerate <= 0) {
    error = "Cannot read sound file " + path + ": no samples";
    return nullptr;
  }
  samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
  auto clip = fromSamples(std::filesystem::path(path).stem().string(), info.channels, info.samplerate,
                          std::move(samples), outputRate);
  if (!clip) error = "Cannot read sound file " + path + ": bad format";
  return clip;
}

}  // namespace vrinko
