#include "game/recording/wav_writer.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "game/recording/capture_queue.h"
#include "vrinko/store/data_folder.h"

namespace vrinko::game::wav {

namespace {
void put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
}  // namespace

namespace {
// 1.5 x 2^23: a float in [-32768, 32767] plus this lands where the spacing of floats is exactly 1,
// so the addition itself rounds to the nearest integer, ties to even (the default rounding
// mode), and the subtraction is exact. Portable, branch-free, and the compiler vectorises it.
constexpr float kRoundingBias = 12582912.0f;

inline std::int16_t pcm16(float sample) {
  float v = std::min(std::max(sample * kScale, -32768.0f), 32767.0f);
  if (v != v) v = 0;  // a NaN (never produced by the mixer) becomes silence
  return static_cast<std::int16_t>(static_cast<int>((v + kRoundingBias) - kRoundingBias));
}
}  // namespace

std::int16_t toPcm16(float sample) { return pcm16(sample); }

void convert(const float* samples, std::size_t count, std::int16_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Eight at a time, the same rule: NaN to 0, scale, clamp, round to nearest even (the
  // conversion follows the default rounding mode, as the scalar path does).
  const __m128 scale = _mm_set1_ps(kScale), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
  for (; i + 8 <= count; i += 8) {
    __m128 a = _mm_loadu_ps(samples + i);
    __m128 b = _mm_loadu_ps(samples + i + 4);
    a = _mm_and_ps(a, _mm_cmpord_ps(a, a));
    b = _mm_and_ps(b, _mm_cmpord_ps(b, b));
    a = _mm_max_ps(_mm_min_ps(_mm_mul_ps(a, scale), hi), lo);
    b = _mm_max_ps(_mm_min_ps(_mm_mul_ps(b, scale), hi), lo);
    const __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed);
  }
#endif
  for (; i < count; ++i) out[i] = pcm16(samples[i]);
  if constexpr (std::endian::native == std::endian::big)
    for (std::size_t k = 0; k < count; ++k) {
      const auto v = static_cast<std::uint16_t>(out[k]);
      out[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>((v >> 8) | (v << 8)));
    }
}

std::string header(std::int64_t fileLength, int outputRate, int channels) {
  std::string h;
  h.reserve(kHeaderSize);
  h += "RIFF";
  put32(h, static_cast<std::uint32_t>(fileLength - 8));
  h += "WAVE";
  h += "fmt ";
  put32(h, 16);
  put16(h, 1);
  put16(h, channels == 1 ? 1 : 2);
  put32(h, static_cast<std::uint32_t>(outputRate));
  put32(h, static_cast<std::uint32_t>(outputRate) * 4);
  put16(h, 4);
  put16(h, 16);
  h += "data";
  put32(h, static_cast<std::uint32_t>(fileLength - kHeaderSize));
  return h;
}

bool writeSamples(DataFile& file, const CaptureQueue& samples, int outputRate, int channels) {
  const std::string zeros(kHeaderSize, '\0');
  bool ok = file.write(zeros);
  // One second of samples at a time: big writes, little memory.
  std::vector<std::int16_t> pcm(CaptureQueue::kBlockSamples);
  samples.forEachRun([&](const float* p, std::size_t n) {
    if (!ok) return;
    convert(p, n, pcm.data());
    ok = file.write(pcm.data(), 2 * n);
  });
  return ok && finishWritingFile(file, outputRate, channels);
}

bool isWhole(const std::string& head, std::int64_t fileLength) {
  if (fileLength < kHeaderSize || head.size() < static_cast<std::size_t>(kHeaderSize)) return false;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(head[i])); };
  const std::uint32_t rate = byte(24) | byte(25) << 8 | byte(26) << 16 | byte(27) << 24;
  const int channels = static_cast<int>(byte(22) | byte(23) << 8);
  if (rate == 0 || rate > 1000000 || (channels != 1 && channels != 2)) return false;
  // Every byte as this writer puts it, with the lengths of the file as it is now.
  return head.compare(0, kHeaderSize, header(fileLength, static_cast<int>(rate), channels)) == 0;
}

bool finishWritingFile(DataFile& file, int outputRate, int channels) {
  const std::int64_t length = file.length();
  if (length < kHeaderSize || !file.seek(0)) return false;
  return file.write(header(length, outputRate, channels));
}

}  // namespace vrinko::game::wav
