#pragma once
// The master bus: what every mixed sample goes through before it reaches the output.
//
// Fixed gain, then a soft knee. The gain (-3.5 dB) puts a full stage of seven loops, each levelled
// to -18.5..-17 LUFS with peaks under -11 dBFS, at -13.2 to -11.9 LUFS, where players expect a
// music game's full mix; a single loop then sits near -21 LUFS. More gain would need more peak
// limiting in every loop or more work from the knee. The knee is transparent below kMasterKnee
// and bends smoothly (tanh) towards, but never reaching, full scale above it; over random
// seven-loop stages it touches a peak in about a third of them and turns none down by more than
// about 0.6 dB. A soft clipper rather than a look-ahead limiter: it adds no latency
// (the scheduler's sample-exact starts stay exact) and holds no state (the same input gives the
// same output on every backend).
#include <cmath>

namespace vrinko {

inline constexpr float kMasterHeadroom = 0.67f;
inline constexpr float kMasterKnee = 0.8f;

inline float masterBus(float x) {
  const float y = x * kMasterHeadroom;
  const float a = std::fabs(y);
  if (a <= kMasterKnee) return y;
  const float range = 1.0f - kMasterKnee;
  return std::copysign(kMasterKnee + range * std::tanh((a - kMasterKnee) / range), y);
}

}  // namespace vrinko
