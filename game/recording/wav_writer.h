#pragma once
// The recordings' file format: a canonical 44-byte RIFF/WAVE header and signed 16-bit PCM,
// little-endian, two interleaved channels.
//
// A captured sample becomes sample x 32700 (a little under full scale, so a mix that touches
// 1.0 keeps some room), clamped to the 16-bit range, rounded to the nearest integer with ties to
// even. The header is filled in last, from the file's real length, so it always matches what
// was written.
#include <cstdint>
#include <string>

namespace vrinko {
class DataFile;
}

namespace vrinko::game {

class CaptureQueue;

namespace wav {

inline constexpr int kHeaderSize = 44;
inline constexpr float kScale = 32700.0f;

// One captured sample as the file stores it.
std::int16_t toPcm16(float sample);

// Converts `count` samples to 16-bit PCM as the file stores it (little-endian).
void convert(const float* samples, std::size_t count, std::int16_t* out);

// The 44 header bytes for a file of `fileLength` bytes. Byte rate and block align are the
// two-channel values whatever the channel count says.
std::string header(std::int64_t fileLength, int outputRate, int channels);

// Writes headerSize zero bytes, every sample of the queue in order, then the header (seek to 0);
// the file stays open. False when the disk refused a write.
bool writeSamples(DataFile& file, const CaptureQueue& samples, int outputRate, int channels);
// The header from the stream's total length at this moment (FinishWritingFile).
bool finishWritingFile(DataFile& file, int outputRate, int channels);
// True when `head` (the file's first bytes) is a header this writer fills in last for a file of
// `fileLength` bytes: a file whose header was never written, or that was cut, is not whole.
bool isWhole(const std::string& head, std::int64_t fileLength);

}  // namespace wav
}  // namespace vrinko::game
