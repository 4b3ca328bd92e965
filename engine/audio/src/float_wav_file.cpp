#include "float_wav_file.h"

#include <algorithm>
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
bool write32At(std::FILE* f, long offset, std::uint32_t v) {
  unsigned char b[4];
  unsigned char* p = b;
  put32(p, v);
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(b, 1, 4, f) == 4;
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
  error_.clear();
  path_ = path;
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
  if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
    error = std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

void FloatWavFile::writeFrames(const float* interleaved, int frames) {
  if (!file_ || frames <= 0 || !error_.empty()) return;
  const std::uint64_t frameBytes = 4u * static_cast<std::uint64_t>(channels_);
  const std::uint64_t room = (dataLimit_ - frames_ * frameBytes) / frameBytes;
  const std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), room);
  // Little-endian floats, the machine's own order on every platform the game runs on.
  const std::size_t written = take == 0 ? 0 : std::fwrite(interleaved, frameBytes, take, file_);
  frames_ += written;
  if (written != take) error_ = "The mix " + path_ + " could not be written in full: " + std::strerror(errno);
  else if (take < static_cast<std::uint64_t>(frames))
    error_ = "The mix " + path_ + " is longer than a WAV file can hold (4 GB); it ends after " + std::to_string(frames_) +
             " frames";
}

void FloatWavFile::close() {
  if (!file_) return;
  const std::uint64_t dataBytes = frames_ * 4u * static_cast<std::uint64_t>(channels_);
  // dataBytes is within the limit, so every size below fits its 32 bits.
  const bool sized = write32At(file_, 4, static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes)) &&
                     write32At(file_, kFactFramesAt, static_cast<std::uint32_t>(frames_)) &&
                     write32At(file_, kDataSizeAt, static_cast<std::uint32_t>(dataBytes));
  const int errorAtSizes = errno;
  // Buffered data reaches the disk at fclose: a full disk shows there.
  const bool closed = std::fclose(file_) == 0;
  if (error_.empty() && (!sized || !closed))
    error_ = "The mix " + path_ + " could not be written in full: " + std::strerror(sized ? errno : errorAtSizes);
  file_ = nullptr;
}

}  // namespace vrinko
