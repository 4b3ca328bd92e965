#pragma once
// A silent 16-bit mono WAV of the given length: a saved beat or a sound of a known length without
// any audio library (at the output rate, nothing is resampled on load).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace vrinko::testing {

inline void writeSilentWav(const std::filesystem::path& file, double seconds, int rate = 48000) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate + 0.5);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + frames * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(frames * 2);
  const std::string silence(frames * 2, '\0');
  out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

}  // namespace vrinko::testing
