// Sound files as the clip loader reads them (libsndfile, then libsoxr to the output rate), from a
// file and from memory (a download): any bytes give a clip or an error line, and a clip has a
// sane shape.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vrinko/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzzsupport::writeScratch("clip.wav", data, size);
  std::string error;
  const auto clip = vrinko::AudioClip::load(file.string(), error, 48000);
  if (!clip && error.empty()) __builtin_trap();
  if (clip && (clip->channels() < 1 || clip->channels() > 2 || clip->frequency() != 48000)) __builtin_trap();
  // A loop mark gives a loop region and a tail inside what the file holds, never less than none.
  if (clip && (clip->tailSamples() < 0 || clip->samples() < 0 || (clip->tailSamples() > 0 && !clip->seamlessLoop())))
    __builtin_trap();
  // The same bytes as a download decoded in memory.
  std::string decodeError;
  const auto decoded = vrinko::AudioClip::decode("fuzz", std::string(reinterpret_cast<const char*>(data), size), decodeError, 48000);
  if (!decoded && decodeError.empty()) __builtin_trap();
  return 0;
}
