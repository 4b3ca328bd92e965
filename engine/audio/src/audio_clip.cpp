// Clip loading: libsndfile reads, libsoxr converts to the output rate, once.
#include "vrinko/audio/audio_clip.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace vrinko {

namespace {
// Telephone sound to studio masters; the resampler's ratios stay sane within this range.
constexpr int kMinRate = 1000, kMaxRate = 384000;
constexpr int kMaxChannels = 64;
// 256 MB of samples: over eleven minutes of stereo at 48 kHz, far past any loop or recording.
constexpr std::uint64_t kMaxSamples = std::uint64_t{1} << 26;

// The header's word is all there is before the samples are read: a hostile or broken file may
// claim any rate, channel count or length, so each is bounded before memory is asked for.
// "" when the header is within bounds.
std::string headerProblem(const SF_INFO& info) {
  if (info.samplerate < kMinRate || info.samplerate > kMaxRate)
    return "a sample rate of " + std::to_string(info.samplerate) + " Hz (expected " + std::to_string(kMinRate) + " to " +
           std::to_string(kMaxRate) + ")";
  if (info.channels < 1 || info.channels > kMaxChannels)
    return std::to_string(info.channels) + " channels (expected 1 to " + std::to_string(kMaxChannels) + ")";
  if (info.frames < 0 ||
      static_cast<std::uint64_t>(info.frames) * static_cast<std::uint64_t>(info.channels) > kMaxSamples)
    return std::to_string(info.frames) + " frames (expected at most " + std::to_string(kMaxSamples) + " samples in all)";
  return {};
}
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
  if (const std::string bad = headerProblem(info); !bad.empty()) {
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

namespace {

// libsndfile reads from memory through these callbacks.
struct MemoryFile {
  const std::string& bytes;
  sf_count_t pos = 0;
};
sf_count_t memLength(void* u) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(u)->bytes.size()); }
sf_count_t memSeek(sf_count_t offset, int whence, void* u) {
  auto* m = static_cast<MemoryFile*>(u);
  const auto size = static_cast<sf_count_t>(m->bytes.size());
  sf_count_t to = offset;
  if (whence == SEEK_CUR) to = m->pos + offset;
  if (whence == SEEK_END) to = size + offset;
  m->pos = std::clamp<sf_count_t>(to, 0, size);
  return m->pos;
}
sf_count_t memRead(void* dst, sf_count_t count, void* u) {
  auto* m = static_cast<MemoryFile*>(u);
  const auto size = static_cast<sf_count_t>(m->bytes.size());
  const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - m->pos));
  std::memcpy(dst, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return n;
}
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* u) { return static_cast<MemoryFile*>(u)->pos; }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::decode(std::string name, const std::string& bytes, std::string& error,
                                             int outputRate) {
  MemoryFile mem{bytes};
  SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &mem);
  if (!file) {
    error = "Cannot decode sound " + name + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  // Bytes from a catalogue server are outside data as much as any file.
  if (const std::string bad = headerProblem(info); !bad.empty()) {
    sf_close(file);
    error = "Cannot decode sound " + name + ": " + bad;
    return nullptr;
  }
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  if (read < 0 || info.channels <= 0 || info.samplerate <= 0) {
    error = "Cannot decode sound " + name + ": no samples";
    return nullptr;
  }
  samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
  auto clip = fromSamples(std::move(name), info.channels, info.samplerate, std::move(samples), outputRate);
  if (!clip) error = "Cannot decode sound: bad format";
  return clip;
}

}  // namespace vrinko
