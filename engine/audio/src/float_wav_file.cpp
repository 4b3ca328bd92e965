#include "float_wav_file.h"

#include <cerrno>
#include <cstring>

namespace vrinko {

namespace {

constexpr long kFactFramesAt = 46;  // offset of the frame count in the fact chunk
constexpr long kDataSizeAt = 54;    // offset of the data chunk's size
constexpr long kHeaderBytes = 58;

void put16(unsigned char*& p, std::uint16_t v) {
  *p++ = static_cast<unsigned char>(v & 0xff);
  *p++ = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char*& p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) *p++ = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}
void putTag(unsigned char*& p, const char* tag) {
  std::memcpy(p, tag, 4);
  p += 4;
}
void write32At(std::FILE* f, long offset, std::uint32_t v) {
  unsigned char b[4];
  unsigned char* p = b;
  put32(p, v);
  std::fseek(f, offset, SEEK_SET);
  std::fwrite(b, 1, 4, f);
}

}  // namespace

bool FloatWavFile::open(const std::string& path, int rate, int channels, std::string& error) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = std::strerror(errno);
    return false;
  }
  channels_ = channels;
  frames_ = 0;
  unsigned char h[kHeaderBytes];
  unsigned char* p = h;
  const auto blockAlign = static_cast<std::uint16_t>(4 * channels);
  putTag(p, "RIFF");
  put32(p, 0);  // filled in by close()
  putTag(p, "WAVE");
  putTag(p, "fmt ");
  put32(p, 18);
  put16(p, 3);  // IEEE float
  put16(p, static_cast<std::uint16_t>(channels));
  put32(p, static_cast<std::uint32_t>(rate));
  put32(p, static_cast<std::uint32_t>(rate) * blockAlign);
  put16(p, blockAlign);
  put16(p, 32);
  put16(p, 0);  // no extension
  putTag(p, "fact");
  put32(p, 4);
  put32(p, 0);  // frames, filled in by close()
  putTag(p, "data");
  put32(p, 0);  // filled in by close()
  std::fwrite(h, 1, sizeof h, file_);
  return true;
}

void FloatWavFile::writeFrames(const float* interleaved, int frames) {
  if (!file_ || frames <= 0) return;
  // Little-endian floats, the machine's own order on every platform the game runs on.
  std::fwrite(interleaved, sizeof(float) * static_cast<std::size_t>(channels_), static_cast<std::size_t>(frames), file_);
  frames_ += static_cast<std::uint64_t>(frames);
}

void FloatWavFile::close() {
  if (!file_) return;
  const std::uint64_t dataBytes = frames_ * 4u * static_cast<std::uint64_t>(channels_);
  write32At(file_, 4, static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes));
  write32At(file_, kFactFramesAt, static_cast<std::uint32_t>(frames_));
  write32At(file_, kDataSizeAt, static_cast<std::uint32_t>(dataBytes));
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace vrinko
