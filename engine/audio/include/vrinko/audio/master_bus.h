#pragma once
// The master bus: what every mixed sample goes through before it reaches the output.
//
// Fixed headroom, then a soft knee. The headroom (-6 dB) leaves room for seven loops that peak
// together; the knee is transparent below kMasterKnee and bends smoothly (tanh) towards, but never
// reaching, full scale above it. A soft clipper rather than a look-ahead limiter: it adds no
// latency (the scheduler's sample-exact starts stay exact), holds no state (the same input gives
// the same output on every backend) and only acts on rare coincident peaks, which the sound
// library is levelled to avoid.
#include <cmath>

namespace vrinko {

inline constexpr float kMasterHeadroom = 0.71f;
inline constexpr float kMasterKnee = 0.8f;

inline float masterBus(float x) {
  const float y = x * kMasterHeadroom;
  const float a = std::fabs(y);
  if (a <= kMasterKnee) return y;
  const float range = 1.0f - kMasterKnee;
  return std::copysign(kMasterKnee + range * std::tanh((a - kMasterKnee) / range), y);
}

}  // namespace vrinko
