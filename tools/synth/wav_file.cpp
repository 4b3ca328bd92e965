#include "wav_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vsynth {
namespace {

void put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>((v >> (8 * k)) & 0xFF));
}
void putTag(std::vector<unsigned char>& out, const char* tag) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(tag[k]));
}

std::int16_t toPcm(float x) {
  const double scaled = std::round(static_cast<double>(x) * 32767.0);
  const double clamped = scaled > 32767.0 ? 32767.0 : (scaled < -32768.0 ? -32768.0 : scaled);
  return static_cast<std::int16_t>(clamped);
}

}  // namespace

bool writeWav16(const std::string& path, const RenderBuffer& buf, int sampleRate) {
  const auto frames = static_cast<std::uint32_t>(buf.left.size());
  const std::uint32_t dataBytes = frames * 4u;
  // A loop carries a sampler chunk with one forward loop over its loop frames; the frames after
  // the loop region are its tail, which the game's mixer sounds under whatever follows the loop.
  const std::uint32_t smplBytes = buf.isLoop() ? 8u + 60u : 0u;
  std::vector<unsigned char> out;
  out.reserve(44 + smplBytes + dataBytes);
  putTag(out, "RIFF");
  put32(out, 36u + smplBytes + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);  // stereo
  put32(out, static_cast<std::uint32_t>(sampleRate));
  put32(out, static_cast<std::uint32_t>(sampleRate) * 4u);
  put16(out, 4);   // bytes per frame
  put16(out, 16);  // bits per sample
  if (buf.isLoop()) {
    putTag(out, "smpl");
    put32(out, 60);
    put32(out, 0);  // manufacturer
    put32(out, 0);  // product
    put32(out, static_cast<std::uint32_t>(1000000000.0 / sampleRate));  // sample period, ns
    put32(out, 60);  // unity note
    put32(out, 0);   // pitch fraction
    put32(out, 0);   // SMPTE format
    put32(out, 0);   // SMPTE offset
    put32(out, 1);   // one loop
    put32(out, 0);   // no sampler data
    put32(out, 0);   // cue point id
    put32(out, 0);   // forward loop
    put32(out, 0);   // first frame
    put32(out, static_cast<std::uint32_t>(buf.frames() > 0 ? buf.frames() - 1 : 0));  // last loop frame (inclusive)
    put32(out, 0);   // fraction
    put32(out, 0);   // play for ever
  }
  putTag(out, "data");
  put32(out, dataBytes);
  for (std::size_t i = 0; i < buf.left.size(); ++i) {
    put16(out, static_cast<std::uint16_t>(toPcm(buf.left[i])));
    put16(out, static_cast<std::uint16_t>(toPcm(buf.right[i])));
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace vsynth
