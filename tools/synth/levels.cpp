#include "levels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp.h"
#include "loudness.h"

namespace vsynth {
namespace {

void scale(RenderBuffer& buf, double gain) {
  for (auto& v : buf.left) v = static_cast<float>(v * gain);
  for (auto& v : buf.right) v = static_cast<float>(v * gain);
}

double toDb(double x) { return x > 0.0 ? 20.0 * std::log10(x) : -200.0; }

// A look-ahead peak limiter over the loop as a circle: the gain dips smoothly (1 ms ahead of a
// peak, recovering over 60 ms) so peaks meet the ceiling without flattened wave tops. Working
// around the circle keeps the gain curve, and so the loop, seamless at the wrap.
void limitLoop(RenderBuffer& buf, double ceiling) {
  const auto n = buf.left.size();
  std::vector<double> need(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double a = std::max(std::fabs(static_cast<double>(buf.left[i])), std::fabs(static_cast<double>(buf.right[i])));
    need[i] = a > ceiling ? ceiling / a : 1.0;
  }
  const double attack = 1.0 - std::exp(-1.0 / (0.0015 * kRate));
  const double release = 1.0 - std::exp(-1.0 / (0.060 * kRate));
  // Backwards: the gain starts falling before each peak arrives.
  std::vector<double> ahead(n, 1.0);
  double g = 1.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = n; k-- > 0;) {
      g = std::min(need[k], g + (1.0 - g) * attack);
      ahead[k] = g;
    }
  }
  // Forwards: after each peak the gain comes back slowly.
  g = 1.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = 0; k < n; ++k) {
      g = std::min(ahead[k], g + (1.0 - g) * release);
      if (pass == 1) {
        buf.left[k] = static_cast<float>(buf.left[k] * g);
        buf.right[k] = static_cast<float>(buf.right[k] * g);
      }
    }
  }
}

void removeDc(RenderBuffer& buf) {
  for (auto* channel : {&buf.left, &buf.right}) {
    double mean = 0.0;
    for (float v : *channel) mean += v;
    mean /= static_cast<double>(std::max<std::size_t>(channel->size(), 1));
    for (auto& v : *channel) v = static_cast<float>(v - mean);
  }
}

// The part of a channel above `hz`: what a two-pole low-pass (two one-poles) leaves out, so that
// low + high is the channel again, exactly. Circular for a loop: the filters go round twice.
std::vector<float> highPart(const std::vector<float>& x, double hz, bool circular) {
  OnePole a, b;
  a.set(hz);
  b.set(hz);
  if (circular)
    for (float v : x) b.low(a.low(v));
  std::vector<float> high(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) high[i] = static_cast<float>(x[i] - b.low(a.low(x[i])));
  return high;
}

double energy(const std::vector<float>& x) {
  double e = 0.0;
  for (float v : x) e += static_cast<double>(v) * v;
  return e;
}

// Turns the part above kBrightHz down until it holds at most kBrightShareMax of the energy (a
// gentle shelf, never more than -9 dB).
void tameTopEnd(RenderBuffer& buf) {
  const auto hl = highPart(buf.left, kBrightHz, buf.circular());
  const auto hr = highPart(buf.right, kBrightHz, buf.circular());
  const double all = energy(buf.left) + energy(buf.right);
  const double high = energy(hl) + energy(hr);
  if (all <= 0.0 || high / all <= kBrightShareMax) return;
  // With g on the high part and the bands nearly orthogonal: g^2 H / (L + g^2 H) = share.
  const double low = std::max(all - high, 1e-12);
  const double g = std::max(dbToGain(-9.0), std::sqrt(kBrightShareMax * low / ((1.0 - kBrightShareMax) * high)));
  for (std::size_t i = 0; i < buf.left.size(); ++i) {
    buf.left[i] = static_cast<float>(buf.left[i] - (1.0 - g) * hl[i]);
    buf.right[i] = static_cast<float>(buf.right[i] - (1.0 - g) * hr[i]);
  }
}

}  // namespace

double loopLoudnessTarget(std::string_view role) {
  if (role == "beats" || role == "bass") return -17.0;
  if (role == "voices" || role == "melodies") return -17.5;
  return -18.5;  // chords, effects and anything new: behind the groove
}

double loopLoudness(const RenderBuffer& buf) { return integratedLoudness(buf.left, buf.right, buf.circular()); }

double energyShareAbove(const RenderBuffer& buf, double hz) {
  const double all = energy(buf.left) + energy(buf.right);
  if (all <= 0.0) return 0.0;
  return (energy(highPart(buf.left, hz, buf.circular())) + energy(highPart(buf.right, hz, buf.circular()))) / all;
}

Levels measure(const RenderBuffer& buf) {
  double sum = 0.0, peak = 0.0;
  for (std::size_t i = 0; i < buf.left.size(); ++i) {
    sum += static_cast<double>(buf.left[i]) * buf.left[i] + static_cast<double>(buf.right[i]) * buf.right[i];
    peak = std::max({peak, std::fabs(static_cast<double>(buf.left[i])), std::fabs(static_cast<double>(buf.right[i]))});
  }
  const double count = 2.0 * static_cast<double>(buf.left.size());
  return {toDb(std::sqrt(sum / std::max(count, 1.0))), toDb(peak)};
}

void normaliseLoop(RenderBuffer& buf, std::string_view role) {
  removeDc(buf);
  tameTopEnd(buf);
  const double target = loopLoudnessTarget(role);
  const double ceiling = dbToGain(kLoopPeakDb);
  for (int round = 0; round < 16; ++round) {
    const double now = loopLoudness(buf);
    if (now < -150.0) return;
    scale(buf, dbToGain(target - now));
    removeDc(buf);
    if (measure(buf).peakDb <= kLoopPeakDb) return;
    limitLoop(buf, ceiling * 0.97);
  }
  // Still over after the rounds: give up a little loudness rather than exceed the ceiling.
  removeDc(buf);
  const Levels last = measure(buf);
  if (last.peakDb > kLoopPeakDb) scale(buf, dbToGain(kLoopPeakDb - last.peakDb));
}

void normalisePeak(RenderBuffer& buf, double peakDb) {
  const Levels now = measure(buf);
  if (now.peakDb < -150.0) return;
  scale(buf, dbToGain(peakDb - now.peakDb));
}

void edgeFades(RenderBuffer& buf, double inSeconds, double outSeconds) {
  const auto n = static_cast<long>(buf.left.size());
  const long fadeIn = std::min(n, static_cast<long>(inSeconds * kRate));
  const long fadeOut = std::min(n, static_cast<long>(outSeconds * kRate));
  for (long i = 0; i < n; ++i) {
    double g = 1.0;
    if (i < fadeIn) g *= static_cast<double>(i) / static_cast<double>(fadeIn);
    if (n - 1 - i < fadeOut) g *= static_cast<double>(n - 1 - i) / static_cast<double>(fadeOut);
    const auto k = static_cast<std::size_t>(i);
    buf.left[k] = static_cast<float>(buf.left[k] * g);
    buf.right[k] = static_cast<float>(buf.right[k] * g);
  }
}

}  // namespace vsynth
