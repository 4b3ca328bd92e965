// Clip loading: libsndfile reads, libsoxr converts to the output rate, once; uncompressed files
// wait with their samples until they are first needed.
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

#include "clip_loader.h"
#include "vrinko/core/log.h"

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

// Files whose header states their exact length, so a clip can be made from the header alone:
// plain sample containers holding plain samples (FLAC also says PCM_16, but is compressed).
bool uncompressed(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_W64:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_AU:
    case SF_FORMAT_CAF:
      break;
    default:
      return false;
  }
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return true;
    default:
      return false;
  }
}

std::int64_t framesAtRate(std::int64_t frames, int from, int to) {
  if (from == to) return frames;
  return std::llround(static_cast<double>(frames) * to / static_cast<double>(from));
}

// Keeps the first two channels of interleaved samples.
template <class T>
std::vector<T> firstTwoChannels(const std::vector<T>& in, int channels) {
  const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
  std::vector<T> stereo(frames * 2);
  for (std::size_t f = 0; f < frames; ++f) {
    stereo[2 * f] = in[f * static_cast<std::size_t>(channels)];
    stereo[2 * f + 1] = in[f * static_cast<std::size_t>(channels) + 1];
  }
  return stereo;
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

// A file's sampler loop, if it marks a seamless loop: a forward loop from the first frame. `end`
// is the frame after the loop region (`frames` when the loop covers the whole file).
struct LoopMark {
  bool loop = false;
  sf_count_t end = 0;
};
static LoopMark readLoopMark(SNDFILE* file, sf_count_t frames) {
  SF_INSTRUMENT inst{};
  if (sf_command(file, SFC_GET_INSTRUMENT, &inst, sizeof inst) != SF_TRUE || inst.loop_count < 1) return {};
  const auto& loop = inst.loops[0];
  if (loop.mode != SF_LOOP_FORWARD || loop.start != 0 || frames <= 0) return {};
  // The chunk names the loop's last frame; libsndfile hands it over as the frame after it. A
  // loop that reaches (or claims past) the last frame covers the whole file.
  const auto end = static_cast<sf_count_t>(loop.end);
  if (end + 1 >= frames) return {true, frames};
  if (end < 1) return {};  // a loop of nothing
  return {true, end};
}

void AudioClip::setLoopWithTail(std::int64_t loopFrames) {
  untail();
  seamlessLoop_ = true;
  if (loopFrames > 0 && loopFrames < frames_) {
    tailFrames_ = frames_ - loopFrames;
    frames_ = loopFrames;
  }
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int channels, int rate,
                                                  std::vector<float> interleaved, int outputRate) {
  if (channels <= 0 || rate <= 0) return nullptr;
  if (channels > 2) {
    interleaved = firstTwoChannels(interleaved, channels);
    channels = 2;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sourceFrequency_ = rate;
  clip->frequency_ = outputRate;
  clip->float_ = resampleInterleaved(interleaved, channels, rate, outputRate);
  clip->frames_ = static_cast<std::int64_t>(clip->float_.size() / static_cast<std::size_t>(channels));
  std::call_once(clip->decodeOnce_, [] {});  // nothing left to decode
  clip->ready_.store(true, std::memory_order_release);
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
  const std::string name = std::filesystem::path(path).stem().string();
  if (info.channels <= 0 || info.samplerate <= 0 || outputRate <= 0) {
    sf_close(file);
    error = "Cannot read sound file " + path + ": bad format";
    return nullptr;
  }
  const LoopMark mark = readLoopMark(file, info.frames);
  if (uncompressed(info.format) && info.frames >= 0 && info.frames < (std::int64_t{1} << 40)) {
    sf_close(file);
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->path_ = path;
    clip->sourceChannels_ = info.channels;
    clip->channels_ = std::min(info.channels, 2);
    clip->sourceFrequency_ = info.samplerate;
    clip->frequency_ = outputRate;
    clip->frames_ = framesAtRate(info.frames, info.samplerate, outputRate);
    const bool pcm16 = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && info.samplerate == outputRate;
    clip->format_ = pcm16 ? SampleFormat::Int16 : SampleFormat::Float32;
    if (mark.loop) clip->setLoopWithTail(framesAtRate(mark.end, info.samplerate, outputRate));
    return clip;
  }
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  if (read < 0) {
    error = "Cannot read sound file " + path + ": no samples";
    return nullptr;
  }
  samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
  auto clip = fromSamples(name, info.channels, info.samplerate, std::move(samples), outputRate);
  if (!clip) error = "Cannot read sound file " + path + ": bad format";
  else if (mark.loop) clip->setLoopWithTail(framesAtRate(mark.end, info.samplerate, outputRate));
  return clip;
}

void AudioClip::decodeSamples() const {
  const std::size_t want = static_cast<std::size_t>(frames_ + tailFrames_) * static_cast<std::size_t>(channels_);
  SF_INFO info{};
  SNDFILE* file = path_.empty() ? nullptr : sf_open(path_.c_str(), SFM_READ, &info);
  // The file must still be the one the header described; otherwise the clip keeps its length
  // (voices may already be timed by it) and plays silence.
  const bool same = file && info.channels == sourceChannels_ && info.samplerate == sourceFrequency_ &&
                    headerProblem(info).empty();
  if (!same) {
    Log::error("Cannot read sound file " + path_ + ": " +
               (file ? std::string("it changed since it was opened") : std::string(sf_strerror(nullptr))));
    if (file) sf_close(file);
    if (format_ == SampleFormat::Int16) pcm16_.assign(want, 0);
    else float_.assign(want, 0.0f);
    return;
  }
  const auto srcFrames = static_cast<std::size_t>(info.frames);
  const auto srcChannels = static_cast<std::size_t>(info.channels);
  if (format_ == SampleFormat::Int16) {
    std::vector<std::int16_t> samples(srcFrames * srcChannels);
    const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
    samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)) * srcChannels);
    if (info.channels > 2) samples = firstTwoChannels(samples, info.channels);
    samples.resize(want, 0);  // a file cut short since its header was read: silence to the end
    pcm16_ = std::move(samples);
  } else {
    std::vector<float> samples(srcFrames * srcChannels);
    const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)) * srcChannels);
    int ch = info.channels;
    if (ch > 2) {
      samples = firstTwoChannels(samples, ch);
      ch = 2;
    }
    samples = resampleInterleaved(samples, ch, info.samplerate, frequency_);
    samples.resize(want, 0.0f);
    float_ = std::move(samples);
  }
  sf_close(file);
}

void AudioClip::ensureLoaded() const {
  if (ready()) return;
  std::call_once(decodeOnce_, [this] {
    decodeSamples();
    ready_.store(true, std::memory_order_release);
  });
}

void AudioClip::prefetch() const {
  if (!ready()) audio::requestDecode(weak_from_this());
}

const float* AudioClip::floatSamples() const {
  ensureLoaded();
  return format_ == SampleFormat::Float32 ? float_.data() : nullptr;
}

const std::int16_t* AudioClip::pcm16Samples() const {
  ensureLoaded();
  return format_ == SampleFormat::Int16 ? pcm16_.data() : nullptr;
}

float AudioClip::sampleAt(std::size_t i) const {
  ensureLoaded();
  if (format_ == SampleFormat::Int16) return i < pcm16_.size() ? static_cast<float>(pcm16_[i]) * kPcm16Scale : 0.0f;
  return i < float_.size() ? float_[i] : 0.0f;
}

std::size_t AudioClip::sampleBytes() const {
  if (!ready()) return 0;
  return float_.size() * sizeof(float) + pcm16_.size() * sizeof(std::int16_t);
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
  const LoopMark mark = readLoopMark(file, info.frames);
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
  else if (mark.loop) clip->setLoopWithTail(framesAtRate(mark.end, info.samplerate, outputRate));
  return clip;
}

}  // namespace vrinko
