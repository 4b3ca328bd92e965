#pragma once
// Small signal-processing building blocks shared by every instrument of the synthesiser.
// Everything here is deterministic: randomness comes from a seeded generator, never from time.
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vsynth {

inline constexpr int kRate = 48000;
inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

inline double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// SplitMix64: tiny, fast and good enough for noise; one generator per rendered file, seeded
// from the file's name, so files do not depend on the order they are rendered in.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [-1, 1).
  float bipolar() { return static_cast<float>(static_cast<double>(next() >> 11) * 0x1.0p-53 * 2.0 - 1.0); }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

 private:
  std::uint64_t state_;
};

inline std::uint64_t hashName(const char* s) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (; *s != '\0'; ++s) {
    h ^= static_cast<unsigned char>(*s);
    h *= 1099511628211ull;
  }
  return h;
}

// Band-limited step correction: removes most of the aliasing of naive saw and square waves.
inline double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// A phase accumulator producing the classic waveforms; frequency may change every sample.
class Osc {
 public:
  explicit Osc(double phase = 0.0) : phase_(phase) {}
  double sine(double hz) { return std::sin(kTwoPi * advance(hz)); }
  double saw(double hz) {
    const double dt = hz / kRate;
    const double p = advance(hz);
    return 2.0 * p - 1.0 - polyBlep(p, dt);
  }
  double square(double hz, double width = 0.5) {
    const double dt = hz / kRate;
    const double p = advance(hz);
    double v = p < width ? 1.0 : -1.0;
    v += polyBlep(p, dt);
    double q = p - width;
    if (q < 0.0) q += 1.0;
    v -= polyBlep(q, dt);
    return v - (2.0 * width - 1.0);  // a narrow pulse has a DC offset: take it out
  }
  double triangle(double hz) {
    const double p = advance(hz);
    return 4.0 * std::fabs(p - 0.5) - 1.0;
  }
  double phase() const { return phase_; }

 private:
  // Returns the phase of this sample, then moves on.
  double advance(double hz) {
    const double p = phase_;
    phase_ += hz / kRate;
    phase_ -= std::floor(phase_);
    return p;
  }
  double phase_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff is swept.
class Svf {
 public:
  void set(double hz, double q) {
    hz = std::fmin(std::fmax(hz, 10.0), kRate * 0.45);
    g_ = std::tan(kPi * hz / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
  }
  void process(double v0) {
    const double v3 = v0 - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = v0 - k_ * v1 - v2;
  }
  double low(double x) { process(x); return low_; }
  double band(double x) { process(x); return band_; }
  double high(double x) { process(x); return high_; }

 private:
  double g_ = 0.1, k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0, low_ = 0.0, band_ = 0.0, high_ = 0.0;
};

class OnePole {
 public:
  void set(double hz) { a_ = 1.0 - std::exp(-kTwoPi * hz / kRate); }
  double low(double x) { return y_ += a_ * (x - y_); }
  double high(double x) { return x - low(x); }

 private:
  double a_ = 1.0, y_ = 0.0;
};

// Two-pole resonator with unity gain at 0 Hz; a cascade of them shapes a vowel.
class Resonator {
 public:
  void set(double hz, double bandwidth) {
    const double r = std::exp(-kPi * bandwidth / kRate);
    c_ = -r * r;
    b_ = 2.0 * r * std::cos(kTwoPi * hz / kRate);
    a_ = 1.0 - b_ - c_;
  }
  double process(double x) {
    const double y = a_ * x + b_ * y1_ + c_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double a_ = 1.0, b_ = 0.0, c_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// Exponential decay per second expressed as a time to fall by 60 dB.
inline double decay60(double t, double seconds) { return std::exp(-6.907755 * t / seconds); }

// Attack-decay-sustain-release envelope evaluated at time t for a note held `hold` seconds.
struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.1;
  double at(double t, double hold) const {
    auto level = [this](double u) {
      if (u < attack) return u / attack;
      const double d = u - attack;
      return sustain + (1.0 - sustain) * std::exp(-d / std::fmax(decay, 1e-4) * 3.0);
    };
    if (t < 0.0) return 0.0;
    if (t < hold) return level(t);
    const double r = t - hold;
    if (r >= release) return 0.0;
    // Linear-in-dB release, then a short linear run to exactly zero so nothing ends abruptly.
    const double x = r / release;
    return level(hold) * std::exp(-5.0 * x) * (1.0 - x);
  }
  double length(double hold) const { return hold + release; }
};

inline double softClip(double x, double drive) { return std::tanh(x * drive) / std::tanh(drive); }

}  // namespace vsynth
