#pragma once
// A 32-bit float stereo WAV file written as it grows: the mix of a headless session.
//
// The header is the plain float format (tag 3) with an 18-byte format chunk whose extension size
// is 0, and a "fact" chunk with the frame count, as the format asks of every non-integer
// encoding; standard readers take it without a warning. Lengths are filled in by close().
//
// The format counts bytes in 32 bits: a mix stops growing at the last whole frame that fits in
// 4 GB (3 h 6 min of 48 kHz stereo), with an error, rather than wrapping its sizes into a file
// that no reader can make sense of. A write or close the disk refuses is an error too.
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
  // Why the file is not whole ("" while it is): the size limit, a refused write or close.
  const std::string& error() const { return error_; }
  // The data bytes a file may hold (tests lower it to reach the limit without writing 4 GB).
  void setDataLimitForTests(std::uint64_t bytes) { dataLimit_ = bytes; }

 private:
  std::FILE* file_ = nullptr;
  int channels_ = 2;
  std::uint64_t frames_ = 0;
  std::uint64_t dataLimit_ = 0xFFFFFFFFull - 50;  // the RIFF size: data plus 50 header bytes
  std::string error_;
  std::string path_;
};

}  // namespace vrinko
