#pragma once
// Loudness as listeners hear it, after ITU-R BS.1770: each channel K-weighted (a high shelf for
// the head, a high-pass for the ear), mean squares over 400 ms blocks that overlap by 75 %, blocks
// under -70 LUFS dropped, then blocks more than 10 LU under the mean of the rest dropped.
//
// Header-only, so the synthesiser levels with it and the library's tests measure with the very
// same code. A loop is measured as it is heard, repeating: its filters run round it twice and
// keep the second pass, and its blocks wrap around its end.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vsynth {

inline constexpr double kLoudnessSilence = -200.0;

// The two K-weighting stages at 48 kHz (the coefficients of the standard).
struct KWeighting {
  struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x) {
      const double y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };
  Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
  Biquad highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
  double run(double x) { return highPass.run(shelf.run(x)); }
};

// One channel K-weighted. `circular`: the signal repeats, so the filter starts from the state the
// end leaves it in. Its slowest part (the 38 Hz high-pass) forgets within a few tens of
// milliseconds, so running the filters over the last quarter second gets that state.
inline std::vector<float> kWeighted(const std::vector<float>& x, bool circular) {
  KWeighting k;
  const std::size_t n = x.size();
  const float* in = x.data();
  if (circular)
    for (std::size_t i = n - std::min<std::size_t>(n, 12000); i < n; ++i) k.run(in[i]);
  std::vector<float> y(n);
  float* out = y.data();
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(k.run(in[i]));
  return y;
}

// The gated loudness from the mean squares of consecutive 100 ms steps (summed over channels):
// a 400 ms block is four steps. `circular`: blocks wrap around the end.
inline double gatedLoudness(const std::vector<double>& stepPower, bool circular) {
  const std::size_t n = stepPower.size();
  std::vector<double> blocks;
  const std::size_t count = circular ? n : (n >= 4 ? n - 3 : 0);
  for (std::size_t b = 0; b < count; ++b) {
    double p = 0;
    for (std::size_t k = 0; k < 4; ++k) p += stepPower[(b + k) % n];
    blocks.push_back(p / 4.0);
  }
  auto lufs = [](double p) { return p > 0 ? -0.691 + 10.0 * std::log10(p) : kLoudnessSilence; };
  auto meanAbove = [&](double gate) {
    double sum = 0;
    std::size_t used = 0;
    for (double p : blocks)
      if (lufs(p) > gate) {
        sum += p;
        ++used;
      }
    return used ? sum / static_cast<double>(used) : 0.0;
  };
  const double absolute = meanAbove(-70.0);
  if (absolute <= 0) return kLoudnessSilence;
  return lufs(meanAbove(lufs(absolute) - 10.0));
}

// Mean squares of 100 ms steps of K-weighted channels, every `stride`-th frame (a mean square
// over a sparse sample of a signal estimates its power as well as all of it does, and a
// stride keeps many-mix measurements cheap).
inline std::vector<double> stepPowers(const std::vector<const float*>& channels, std::size_t frames, int rate,
                                      std::size_t stride = 1) {
  const auto step = static_cast<std::size_t>(rate / 10);
  std::vector<double> out;
  for (std::size_t s = 0; s + step <= frames; s += step) {
    double p = 0;
    std::size_t used = 0;
    for (std::size_t i = s; i < s + step; i += stride) ++used;
    for (const float* c : channels)
      for (std::size_t i = s; i < s + step; i += stride) p += static_cast<double>(c[i]) * c[i];
    out.push_back(p / static_cast<double>(std::max<std::size_t>(used, 1)));
  }
  return out;
}

// Integrated loudness of a stereo signal in LUFS.
inline double integratedLoudness(const std::vector<float>& left, const std::vector<float>& right, bool circular,
                                 int rate = 48000) {
  const std::vector<float> l = kWeighted(left, circular), r = kWeighted(right, circular);
  return gatedLoudness(stepPowers({l.data(), r.data()}, l.size(), rate), circular);
}

}  // namespace vsynth
