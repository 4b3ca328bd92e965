#pragma once
// The master bus: what every mixed sample goes through before it reaches the output.
//
// Fixed gain, then a soft knee. The gain (-3 dB) puts a full stage of seven loops, each levelled
// to -18.5..-17 LUFS with peaks at -12 dBFS, at about -12 LUFS, where players expect a music
// game's full mix; a single loop then sits near -20 LUFS. The knee is transparent below
// kMasterKnee and bends smoothly (tanh) towards, but never reaching, full scale above it; over
// random seven-loop stages it touches a peak in about half of them and turns none down by more
// than about half a decibel. A soft clipper rather than a look-ahead limiter: it adds no latency
// (the scheduler's sample-exact starts stay exact) and holds no state (the same input gives the
// same output on every backend).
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
