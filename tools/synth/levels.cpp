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

// A look-ahead peak limiter over the loop as it repeats: the gain dips smoothly (1 ms ahead of a
// peak, recovering over 60 ms) so peaks meet the ceiling without flattened wave tops. The gain
// curve is worked out round the repeating loop, so it is seamless at the wrap, and applied to
// every frame of the timeline by where it sounds in the loop (a tail frame by the loop frame it
// sounds under), so the repeating loop gets exactly that curve.
void limitLoop(RenderBuffer& buf, double ceiling) {
  const RenderBuffer heard = buf.folded();
  const auto n = heard.left.size();
  std::vector<double> need(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double a =
        std::max(std::fabs(static_cast<double>(heard.left[i])), std::fabs(static_cast<double>(heard.right[i])));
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
  std::vector<double> gain(n, 1.0);
  g = 1.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = 0; k < n; ++k) {
      g = std::min(ahead[k], g + (1.0 - g) * release);
      gain[k] = g;
    }
  }
  for (std::size_t from = 0; from < buf.left.size(); from += n) {
    const std::size_t count = std::min(n, buf.left.size() - from);
    for (std::size_t k = 0; k < count; ++k) {
      buf.left[from + k] = static_cast<float>(buf.left[from + k] * gain[k]);
      buf.right[from + k] = static_cast<float>(buf.right[from + k] * gain[k]);
    }
  }
}

// Takes the repeating loop's mean out of each channel. On a loop it comes off the loop frames
// under a raised-cosine bump (twice the mean at the middle, nothing at either end), which adds no
// step at a first start or where the loop hands over to its tail.
void removeDc(RenderBuffer& buf) {
  const std::size_t frames = static_cast<std::size_t>(std::max<long>(buf.frames(), 1));
  for (auto* channel : {&buf.left, &buf.right}) {
    double mean = 0.0;
    for (float v : *channel) mean += v;
    mean /= static_cast<double>(frames);
    if (!buf.isLoop()) {
      for (auto& v : *channel) v = static_cast<float>(v - mean);
      continue;
    }
    if (std::fabs(mean) < 1e-12) continue;
    // cos(2 pi i / frames) by rotation: one multiply-add a frame instead of a cosine.
    const double step = kTwoPi / static_cast<double>(frames), cs = std::cos(step), sn = std::sin(step);
    double c = 1.0, z = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
      (*channel)[i] = static_cast<float>((*channel)[i] - mean * (1.0 - c));
      const double next = c * cs - z * sn;
      z = z * cs + c * sn;
      c = next;
    }
  }
}

// The part of a channel above `hz` as a steep filter sees it: four Butterworth-Q high-pass
// biquads in series (about 48 dB an octave), round a loop twice.
std::vector<float> steepHigh(const std::vector<float>& x, double hz, bool circular) {
  const double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2.0 * 0.7071067811865476), cw = std::cos(w);
  const double a0 = 1.0 + alpha;
  const double b0 = (1.0 + cw) / 2.0 / a0, b1 = -(1.0 + cw) / a0, b2 = b0, a1 = -2.0 * cw / a0, a2 = (1.0 - alpha) / a0;
  struct State {
    double z1 = 0, z2 = 0;
  };
  State st[4];
  std::vector<float> out(x.size());
  // A loop: the filters first run over its last quarter second, which leaves them in the state
  // they would be in coming round (they forget within milliseconds).
  const std::size_t warm = x.size() - std::min<std::size_t>(x.size(), kRate / 4);
  for (int pass = circular ? 0 : 1; pass < 2; ++pass) {
    for (std::size_t i = pass == 0 ? warm : 0; i < x.size(); ++i) {
      double y = x[i];
      for (auto& s : st) {
        const double o = b0 * y + s.z1;
        s.z1 = b1 * y - a1 * o + s.z2;
        s.z2 = b2 * y - a2 * o;
        y = o;
      }
      out[i] = static_cast<float>(y);
    }
  }
  return out;
}

double energy(const std::vector<float>& x) {
  double e = 0.0;
  for (float v : x) e += static_cast<double>(v) * v;
  return e;
}

// A high shelf (the standard biquad, slope 1) by `db` from around `hz` up, on one channel; round
// a loop twice so it joins itself.
std::vector<float> highShelf(const std::vector<float>& x, double hz, double db, bool circular) {
  const double A = std::pow(10.0, db / 40.0), w = kTwoPi * hz / kRate, cw = std::cos(w);
  const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0), sa = 2.0 * std::sqrt(A) * alpha;
  const double a0 = (A + 1) - (A - 1) * cw + sa;
  const double b0 = A * ((A + 1) + (A - 1) * cw + sa) / a0, b1 = -2 * A * ((A - 1) + (A + 1) * cw) / a0,
               b2 = A * ((A + 1) + (A - 1) * cw - sa) / a0, a1 = 2 * ((A - 1) - (A + 1) * cw) / a0,
               a2 = ((A + 1) - (A - 1) * cw - sa) / a0;
  double z1 = 0, z2 = 0;
  std::vector<float> out(x.size());
  const std::size_t warm = x.size() - std::min<std::size_t>(x.size(), kRate / 4);  // as above
  for (int pass = circular ? 0 : 1; pass < 2; ++pass) {
    for (std::size_t i = pass == 0 ? warm : 0; i < x.size(); ++i) {
      const double o = b0 * x[i] + z1;
      z1 = b1 * x[i] - a1 * o + z2;
      z2 = b2 * x[i] - a2 * o;
      out[i] = static_cast<float>(o);
    }
  }
  return out;
}

double shareAbove(const std::vector<float>& l, const std::vector<float>& r, double hz, bool circular) {
  const double all = energy(l) + energy(r);
  if (all <= 0.0) return 0.0;
  return (energy(steepHigh(l, hz, circular)) + energy(steepHigh(r, hz, circular))) / all;
}

// Turns the top down, with a high shelf at kBrightHz, in 1.5 dB steps (15 dB at most) until what
// lies above kBrightHz in the repeating loop holds at most kBrightShareMax of the energy. The
// shelf runs once along the timeline from silence, as the loop is heard from a first start.
// Returns whether the top end was too bright.
bool tameTopEnd(RenderBuffer& buf) {
  const bool loop = buf.isLoop();
  const RenderBuffer heard = buf.folded();
  if (shareAbove(heard.left, heard.right, kBrightHz, loop) <= kBrightShareMax) return false;
  std::vector<float> l, r;
  for (double db = -1.5; db >= -15.0; db -= 1.5) {
    l = highShelf(buf.left, kBrightHz, db, false);
    r = highShelf(buf.right, kBrightHz, db, false);
    RenderBuffer trial(buf.frames(), loop);
    trial.left = l;
    trial.right = r;
    const RenderBuffer trialHeard = trial.folded();
    if (shareAbove(trialHeard.left, trialHeard.right, kBrightHz, loop) <= kBrightShareMax) break;
  }
  buf.left = std::move(l);
  buf.right = std::move(r);
  return true;
}

}  // namespace

double loopLoudnessTarget(std::string_view role) {
  if (role == "beats" || role == "bass") return -17.0;
  if (role == "voices" || role == "melodies") return -17.5;
  return -18.5;  // chords, effects and anything new: behind the groove
}

double loopLoudness(const RenderBuffer& buf) {
  const RenderBuffer heard = buf.folded();
  return integratedLoudness(heard.left, heard.right, buf.isLoop());
}

double energyShareAbove(const RenderBuffer& buf, double hz) {
  const RenderBuffer heard = buf.folded();
  return shareAbove(heard.left, heard.right, hz, buf.isLoop());
}

Levels measure(const RenderBuffer& whole) {
  const RenderBuffer buf = whole.folded();  // a loop: as it repeats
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
  const bool bright = tameTopEnd(buf);
  const double target = loopLoudnessTarget(role);
  const double ceiling = dbToGain(kLoopPeakDb);
  // The limiter aims a little under the ceiling, so the loudness it takes away is mostly given
  // back by the next round without the peaks crossing again; that settles loops in fewer rounds.
  for (int round = 0; round < 16; ++round) {
    const double now = loopLoudness(buf);
    if (now < -150.0) return;
    scale(buf, dbToGain(target - now));
    removeDc(buf);
    if (measure(buf).peakDb <= kLoopPeakDb) return;
    limitLoop(buf, ceiling * 0.93);
    // Limiting the loud mid-range hits (claps) leaves the fizz a larger share again.
    if (bright) tameTopEnd(buf);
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
