#include "game/recording/wav_writer.h"

#include <algorithm>
#include <cmath>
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

std::int16_t toPcm16(float sample) {
  const float scaled = std::clamp(sample * kScale, -32768.0f, 32767.0f);
  // nearbyint rounds in the default mode: to nearest, ties to even. A NaN (never produced by
  // the mixer) becomes silence rather than an undefined conversion.
  if (std::isnan(scaled)) return 0;
  return static_cast<std::int16_t>(std::nearbyint(scaled));
}

void convert(const float* samples, std::size_t count, unsigned char* out) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = static_cast<std::uint16_t>(toPcm16(samples[i]));
    out[2 * i] = static_cast<unsigned char>(v & 0xff);
    out[2 * i + 1] = static_cast<unsigned char>(v >> 8);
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
  std::vector<unsigned char> bytes(2 * CaptureQueue::kBlockSamples);
  samples.forEachRun([&](const float* p, std::size_t n) {
    if (!ok) return;
    convert(p, n, bytes.data());
    ok = file.write(bytes.data(), 2 * n);
  });
  return ok && finishWritingFile(file, outputRate, channels);
}

bool finishWritingFile(DataFile& file, int outputRate, int channels) {
  const std::int64_t length = file.length();
  if (length < kHeaderSize || !file.seek(0)) return false;
  return file.write(header(length, outputRate, channels));
}

}  // namespace vrinko::game::wav
