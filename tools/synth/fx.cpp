#include "fx.h"

#include <algorithm>
#include <cmath>

#include "music.h"

namespace vsynth {
namespace {

long framesFor(double seconds) { return static_cast<long>(seconds * kRate); }

constexpr long kEntry = kRate / 25;  // 40 ms: a soft entry, short enough to sound like a start
// Rises from 0 to 1 over `length` frames (a raised cosine); 1 - entryCurve is its mirror.
double entryCurve(long i, long length) {
  return 0.5 - 0.5 * std::cos(3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(length));
}

// Loop-periodic frequency: a whole number of cycles per loop.
double periodic(double hz) {
  const double perLoop = static_cast<double>(kLoopFrames) / kRate;
  return std::fmax(1.0, std::round(hz * perLoop)) / perLoop;
}

// Envelope of a swell (rise) or a fade (fall) over x in 0..1, with short safety fades at both ends.
double swellShape(double x, bool rise, double seconds) {
  const double edge = 0.012 / seconds;
  const double ends = std::clamp(x / edge, 0.0, 1.0) * std::clamp((1.0 - x) / edge, 0.0, 1.0);
  const double body = rise ? x * x * x : std::pow(1.0 - x, 2.0);
  return body * ends;
}

}  // namespace

void noiseSweep(RenderBuffer& buf, const Sweep& s, Rng& rng) {
  const long start = beatToFrame(s.beat);
  const double seconds = beatsToSeconds(s.beats);
  const long frames = framesFor(seconds);
  Svf band;
  for (long n = 0; n < frames; ++n) {
    const double x = static_cast<double>(n) / static_cast<double>(frames);
    if (n % 16 == 0) band.set(s.fromHz * std::pow(s.toHz / s.fromHz, x), s.q);
    const double v = band.band(rng.bipolar()) * swellShape(x, s.rise, seconds) * 2.0;
    buf.addPanned(start + n, v * s.vel, s.panFrom + (s.panTo - s.panFrom) * x);
  }
}

void toneGlide(RenderBuffer& buf, double beat, double beats, double fromMidi, double toMidi, double vel,
               double pan, bool dark, bool rise) {
  const long start = beatToFrame(beat);
  const double seconds = beatsToSeconds(beats);
  const long frames = framesFor(seconds);
  Osc a, b;
  Svf filter;
  filter.set(dark ? 900.0 : 3000.0, 1.5);
  for (long n = 0; n < frames; ++n) {
    const double x = static_cast<double>(n) / static_cast<double>(frames);
    const double hz = midiToHz(fromMidi + (toMidi - fromMidi) * x * x);
    const double detune = dark ? 1.03 : 1.006;
    double v = filter.low(0.5 * (a.saw(hz) + b.saw(hz * detune)));
    if (dark) v = softClip(v * 2.0, 2.0);
    buf.addPanned(start + n, v * swellShape(x, rise, seconds) * vel, pan);
  }
}

void zap(RenderBuffer& buf, double beat, double fromHz, double toHz, double seconds, double vel, double pan) {
  const long start = beatToFrame(beat);
  const long frames = framesFor(seconds);
  Osc osc;
  for (long n = 0; n < frames; ++n) {
    const double x = static_cast<double>(n) / static_cast<double>(frames);
    const double hz = fromHz * std::pow(toHz / fromHz, x);
    const double env = std::fmin(1.0, x * seconds / 0.002) * std::pow(1.0 - x, 1.5);
    buf.addPanned(start + n, osc.triangle(hz) * env * vel, pan);
  }
}

void sparkle(RenderBuffer& buf, double beat, double midi, double vel, double pan) {
  const long start = beatToFrame(beat);
  const long frames = framesFor(0.5);
  Osc a, b;
  const double hz = midiToHz(midi);
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double env = decay60(t, 0.45) * std::fmin(1.0, t / 0.001) *
                       std::fmin(1.0, static_cast<double>(frames - n) / 240.0);
    buf.addPanned(start + n, (a.sine(hz) + 0.3 * b.sine(hz * 4.2)) * env * vel, pan);
  }
}

void loopDrone(RenderBuffer& buf, const std::vector<double>& midis, double vel, double cutoff, bool dark,
               Rng& rng) {
  struct Voice {
    Osc saw, sine;
    double hz, beat;
    double pan;
  };
  std::vector<Voice> voices;
  for (std::size_t k = 0; k < midis.size(); ++k) {
    const double hz = midiToHz(midis[k]);
    const double spread = dark ? 1.012 : 1.003;
    for (double d : {1.0 / spread, spread}) {
      voices.push_back({Osc(rng.unit()), Osc(rng.unit()), periodic(hz * d), periodic(0.2 * (k + 1)),
                        d > 1.0 ? 0.45 : -0.45});
    }
  }
  Svf filterL, filterR;
  const double wobble = periodic(0.2);
  const long n = buf.frames();
  // A drone has no attack of its own: on a loop it enters over kEntry and, past the loop end, goes
  // on for kEntry fading out by the same curve, so a first start swells in while a repeat (which
  // hears that fade-out under the next entry) sums back to the steady drone. The first pass only
  // settles the filters and oscillators where the drone will be coming round.
  const long entry = buf.isLoop() ? std::min(kEntry, n) : 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (long i = 0; i < (pass == 1 ? n + entry : n); ++i) {
      const double t = static_cast<double>(i) / kRate;
      double l = 0.0, r = 0.0;
      for (auto& v : voices) {
        const double s = (dark ? 0.7 * v.saw.saw(v.hz) : 0.3 * v.saw.saw(v.hz)) + 0.6 * v.sine.sine(v.hz);
        const double swell = 0.7 + 0.3 * std::sin(kTwoPi * v.beat * t);
        l += s * swell * (0.5 - 0.5 * v.pan);
        r += s * swell * (0.5 + 0.5 * v.pan);
      }
      if (i % 32 == 0) {
        const double c = cutoff * (1.0 + 0.5 * std::sin(kTwoPi * wobble * t));
        filterL.set(c, 1.2);
        filterR.set(c * 1.1, 1.2);
      }
      l = filterL.low(l);
      r = filterR.low(r);
      if (pass == 1) {
        double g = 1.0;
        if (i < entry) g = entryCurve(i, entry);
        else if (i >= n) g = 1.0 - entryCurve(i - n, entry);
        buf.add(i, l * vel * g, r * vel * g);
      }
    }
  }
}

}  // namespace vsynth
