#pragma once
// Small helpers shared by the audio tests: clips with recognisable samples.
#include <memory>
#include <vector>

#include "vrinko/audio/audio_clip.h"

namespace vrinko::testing {

// A mono clip whose every sample is `level` (after the master bus's headroom: level / 2).
inline std::shared_ptr<AudioClip> constantClip(const char* name, float level, int frames) {
  return AudioClip::fromSamples(name, 1, 48000, std::vector<float>(static_cast<std::size_t>(frames), level));
}

// A mono clip whose frame i holds (i + 1) / 2^20: every position in it is recognisable, exactly,
// in the mixed output (the master bus halves it, which is exact in floating point).
inline float rampValue(std::int64_t frame) { return static_cast<float>(frame + 1) / 1048576.0f; }
inline std::shared_ptr<AudioClip> rampClip(const char* name, int frames) {
  std::vector<float> d(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) d[static_cast<std::size_t>(i)] = rampValue(i);
  return AudioClip::fromSamples(name, 1, 48000, std::move(d));
}

}  // namespace vrinko::testing
