#pragma once
// A 32-bit float stereo WAV file written as it grows: the mix of a headless session.
//
// The header is the plain float format (tag 3) with an 18-byte format chunk whose extension size
// is 0, and a "fact" chunk with the frame count, as the format asks of every non-integer
// encoding; standard readers take it without a warning. Lengths are filled in by close().
#include <cstdint>
#include <cstdio>
#include <string>

namespace vrinko {

class FloatWavFile {
 public:
  FloatWavFile() = default;
  ~FloatWavFile() { close(); }
  FloatWavFile(const FloatWavFile&) = delete;
  FloatWavFile& operator=(const FloatWavFile&) = delete;

  // Creates (replacing) the file; false and `error` when it cannot.
  bool open(const std::string& path, int rate, int channels, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  void writeFrames(const float* interleaved, int frames);
  // Fills in the lengths and closes; later calls do nothing.
  void close();

 private:
  std::FILE* file_ = nullptr;
  int channels_ = 2;
  std::uint64_t frames_ = 0;
};

}  // namespace vrinko
