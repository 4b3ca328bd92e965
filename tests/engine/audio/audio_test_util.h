#pragma once
// Small helpers shared by the audio tests: clips with recognisable samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "vrinko/audio/audio_clip.h"

namespace vrinko::testing {

// A mono clip whose every sample is `level` (after the master bus: level * kMasterHeadroom).
inline std::shared_ptr<AudioClip> constantClip(const char* name, float level, int frames) {
  return AudioClip::fromSamples(name, 1, 48000, std::vector<float>(static_cast<std::size_t>(frames), level));
}

// A mono clip whose frame i holds (i + 1) / 2^20: every position in it is recognisable, exactly,
// in the mixed output (the master bus scales it by its headroom, the same multiplication as a
// test's `rampValue(k) * kMasterHeadroom`).
inline float rampValue(std::int64_t frame) { return static_cast<float>(frame + 1) / 1048576.0f; }
inline std::shared_ptr<AudioClip> rampClip(const char* name, int frames) {
  std::vector<float> d(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) d[static_cast<std::size_t>(i)] = rampValue(i);
  return AudioClip::fromSamples(name, 1, 48000, std::move(d));
}

// A mono clip of whole cycles of a sine around an offset, so it joins itself seamlessly: a low
// wave with a DC part is where a gain step is easiest to hear, and to measure.
inline std::shared_ptr<AudioClip> waveClip(const char* name, int period, int cycles, float amplitude, float offset,
                                           bool seamless) {
  std::vector<float> d(static_cast<std::size_t>(period * cycles));
  for (std::size_t i = 0; i < d.size(); ++i)
    d[i] = offset + amplitude * static_cast<float>(std::sin(6.283185307179586 * static_cast<double>(i) / period));
  auto clip = AudioClip::fromSamples(name, 1, 48000, std::move(d));
  clip->setSeamlessLoop(seamless);
  return clip;
}

// The largest step between neighbouring samples of `x` in [from, to).
inline double largestStep(const std::vector<float>& x, std::int64_t from, std::int64_t to) {
  double d = 0;
  for (std::int64_t i = std::max<std::int64_t>(from, 0); i + 1 < to && i + 1 < static_cast<std::int64_t>(x.size()); ++i)
    d = std::max(d, static_cast<double>(std::fabs(x[static_cast<std::size_t>(i + 1)] - x[static_cast<std::size_t>(i)])));
  return d;
}

}  // namespace vrinko::testing
