#include "tonal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "music.h"

namespace vsynth {
namespace {

long framesFor(double seconds) { return static_cast<long>(seconds * kRate); }
double cents(double c) { return std::pow(2.0, c / 1200.0); }

// A start phase that differs from note to note. Bass notes fade in, so any phase is click-free,
// and notes that do not all start at phase zero do not line their peaks up with the kick's.
double startPhase(const Note& note, double salt) {
  const double x = note.beat * 0.6180339887 + note.midi * 0.3772 + salt;
  return x - std::floor(x);
}

// The phase a note's fundamental would have if it had been sounding since the loop began. Every
// bass instrument starts its fundamental there, so two bass lines playing one pitch at once add up
// instead of cancelling each other, whenever each note starts.
double coherentPhase(double hz, long startFrame) {
  const double x = hz * static_cast<double>(startFrame) / kRate;
  return x - std::floor(x);
}

double wrap(double x) { return x - std::floor(x); }

}  // namespace

void subBass(RenderBuffer& buf, const Note& note, bool dark) {
  const long start = beatToFrame(note.beat);
  const double hold = beatsToSeconds(note.beats);
  const Adsr env{0.006, 0.25, dark ? 0.85 : 0.7, 0.07};
  const double hz = midiToHz(note.midi);
  const double base = coherentPhase(hz, start);
  // The second harmonic and the triangle (whose fundamental is a cosine) line up with the sine.
  Osc sub(base), a(dark ? startPhase(note, 0.3) : wrap(2.0 * base)), b(dark ? startPhase(note, 0.5) : wrap(base - 0.25)),
      c(startPhase(note, 0.7));
  Svf tone;
  tone.set(dark ? 260.0 : 400.0, 0.9);
  const long frames = framesFor(env.length(hold));
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    double v;
    if (dark) {
      const double saws = (a.saw(hz * cents(-14)) + b.saw(hz * cents(13)) + c.saw(hz * 0.5)) / 3.0;
      v = 0.7 * sub.sine(hz) + 0.6 * tone.low(saws);
      v = softClip(v * 1.6, 1.8);
    } else {
      // A round sine with a little second harmonic so small speakers still show the line.
      v = sub.sine(hz) + 0.22 * a.sine(hz * 2.0) + 0.25 * tone.low(b.triangle(hz));
    }
    buf.addPanned(start + n, v * env.at(t, hold) * note.vel, note.pan);
  }
}

void pluckBass(RenderBuffer& buf, const Note& note, bool dark) {
  const long start = beatToFrame(note.beat);
  const double hold = beatsToSeconds(note.beats);
  const Adsr env{0.003, dark ? 0.5 : 0.3, dark ? 0.35 : 0.15, 0.08};
  const double hz = midiToHz(note.midi);
  // In phase with the sub bass: a saw's fundamental is an inverted sine (half a cycle on), and a
  // 40 % pulse's fundamental peaks at the pulse's middle.
  const double base = coherentPhase(hz, start);
  Osc a(dark ? startPhase(note, 0.2) : wrap(base + 0.5)), b(dark ? startPhase(note, 0.4) : wrap(base - 0.05)), sub(base);
  Svf filter;
  OnePole grit;
  grit.set(700.0);
  const long frames = framesFor(env.length(hold));
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    if (n % 16 == 0) {
      const double cutoff = (dark ? 140.0 : 220.0) + (dark ? 500.0 : 1800.0) * std::exp(-t / 0.07);
      filter.set(cutoff, 1.6);
    }
    const double src = dark ? 0.5 * (a.saw(hz * cents(-9)) + b.saw(hz * cents(9)))
                            : 0.6 * a.saw(hz) + 0.4 * b.square(hz, 0.4);
    double v = filter.low(src) + 0.5 * sub.sine(hz);
    if (dark) v = grit.low(softClip(v * 1.5, 1.6));  // growl, but keep it in the bass band
    buf.addPanned(start + n, v * env.at(t, hold) * note.vel, note.pan);
  }
}

void pad(RenderBuffer& buf, const Note& note, const PadStyle& s, Rng& rng) {
  const long start = beatToFrame(note.beat);
  const double hold = beatsToSeconds(note.beats);
  const Adsr env{s.attack, 0.5, 0.9, s.release};
  const double hz = midiToHz(note.midi);
  std::vector<Osc> saws;
  std::vector<double> detune;
  for (int k = 0; k < s.voices; ++k) {
    saws.emplace_back(rng.unit());
    const double spread = s.voices > 1 ? (2.0 * k / (s.voices - 1) - 1.0) : 0.0;
    detune.push_back(cents(spread * s.detuneCents));
  }
  Svf filter, breath;
  filter.set(s.cutoff, 0.8);
  breath.set(hz * 4.0, 1.5);
  Osc lfo(rng.unit());
  const long frames = framesFor(env.length(hold));
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    double src = 0.0;
    for (std::size_t k = 0; k < saws.size(); ++k) src += saws[k].saw(hz * detune[k]);
    src /= static_cast<double>(saws.size());
    if (n % 32 == 0) filter.set(s.cutoff * (1.0 + 0.15 * lfo.sine(0.4 * 32.0)), 0.8);
    double v = filter.low(src) + s.noise * breath.band(rng.bipolar()) * 2.0;
    double e = env.at(t, hold);
    if (s.swell > 0.0) {
      // A reversed-sound shape: grows towards the end of the note, then cuts off quickly.
      const double x = std::clamp(t / hold, 0.0, 1.0);
      e *= (1.0 - s.swell) + s.swell * x * x * x;
    }
    buf.addPanned(start + n, v * e * note.vel, note.pan);
  }
}

void electricPiano(RenderBuffer& buf, const Note& note, bool dark) {
  const long start = beatToFrame(note.beat);
  const double hold = beatsToSeconds(note.beats);
  const Adsr env{0.002, 0.8, 0.35, 0.18};
  const double hz = midiToHz(note.midi) * (dark ? cents(-7) : 1.0);
  Osc carrier, modulator, tine, twin;
  const long frames = framesFor(env.length(hold));
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    // Two-operator FM: the index falls as the note rings, so it starts bright and mellows.
    const double index = 0.4 + 1.6 * std::exp(-t / 0.18);
    const double mod = modulator.sine(hz) * index;
    const double body = std::sin(kTwoPi * carrier.phase() + mod);
    carrier.sine(hz);
    double v = body + 0.2 * tine.sine(hz * 14.0) * std::exp(-t / 0.02);
    if (dark) {
      v += 0.6 * twin.sine(hz * cents(18));               // a second, out-of-tune tine
      v *= 0.75 + 0.25 * std::sin(kTwoPi * 4.0 * t);      // wobbling tremolo
    }
    buf.addPanned(start + n, v * env.at(t, hold) * note.vel, note.pan);
  }
}

void guitar(RenderBuffer& buf, const Note& note, bool dark, Rng& rng) {
  const long start = beatToFrame(note.beat);
  const double hold = beatsToSeconds(note.beats);
  const double hz = midiToHz(note.midi) * (dark ? cents(rng.range(-12.0, 12.0)) : 1.0);
  const double delay = kRate / hz - 0.5;  // the averaging filter adds half a sample
  const long frames = framesFor(hold + 0.15);
  const long damp = framesFor(hold);
  std::vector<double> y(static_cast<std::size_t>(frames), 0.0);
  OnePole pick;
  pick.set(dark ? 2500.0 : 4500.0);
  const long burst = static_cast<long>(delay) + 1;
  const double sustain = dark ? 0.996 : 0.994;
  auto read = [&](double back, long n) {
    const double pos = static_cast<double>(n) - back;
    if (pos < 0.0) return 0.0;
    const auto i = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(i);
    const double a = y[i];
    const double b = i + 1 < y.size() ? y[i + 1] : a;
    return a + (b - a) * f;
  };
  for (long n = 0; n < frames; ++n) {
    const double excite = n < burst ? pick.low(rng.bipolar()) * 1.5 : 0.0;
    // Once the note is released the string is muted by the fingers: a faster decay.
    const double g = n < damp ? sustain : 0.93;
    const double fed = 0.5 * (read(delay, n) + read(delay + 1.0, n)) * g;
    y[static_cast<std::size_t>(n)] = excite + fed;
  }
  OnePole body, dcBlock;
  body.set(dark ? 1800.0 : 3200.0);
  dcBlock.set(35.0);  // a noise-plucked string carries a DC offset that would thump
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double fadeIn = std::fmin(1.0, t / 0.0015);
    double v = dcBlock.high(body.low(y[static_cast<std::size_t>(n)])) * fadeIn;
    const long tail = frames - n;
    if (tail < 240) v *= static_cast<double>(tail) / 240.0;
    if (dark) v = softClip(v * 2.0, 1.8);
    buf.addPanned(start + n, v * note.vel, note.pan);
  }
}

void lead(RenderBuffer& buf, const Note& note, const LeadStyle& s) {
  const long start = beatToFrame(note.beat);
  const double hold = beatsToSeconds(note.beats);
  const Adsr env{0.008, 0.2, 0.75, 0.12};
  const double target = note.midi;
  Osc a, b, c;
  Svf filter;
  const long frames = framesFor(env.length(hold));
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    double midi = target;
    if (s.glideFrom > 0.0) midi = target + (s.glideFrom - target) * std::exp(-t / 0.025);
    const double vibDepth = std::clamp((t - 0.18) / 0.2, 0.0, 1.0) * (s.dark ? 0.3 : 0.15);
    midi += vibDepth * std::sin(kTwoPi * 5.5 * t);
    const double hz = midiToHz(midi);
    if (n % 16 == 0) filter.set((s.dark ? 1200.0 : 2400.0) + 2500.0 * std::exp(-t / 0.15), 1.2);
    double src = s.dark ? (a.saw(hz * cents(-11)) + b.saw(hz * cents(11)) + 0.5 * c.saw(hz * 0.5)) / 2.5
                        : 0.55 * a.square(hz, 0.5) + 0.45 * b.saw(hz * cents(5));
    double v = filter.low(src);
    if (s.dark) v = softClip(v * 2.0, 2.0);
    buf.addPanned(start + n, v * env.at(t, hold) * note.vel, note.pan);
  }
}

void arpPluck(RenderBuffer& buf, const Note& note, bool dark) {
  const long start = beatToFrame(note.beat);
  const double hold = beatsToSeconds(note.beats);
  const Adsr env{0.002, 0.12, 0.2, 0.08};
  const double hz = midiToHz(note.midi);
  Osc a, b;
  Svf filter;
  const long frames = framesFor(env.length(hold));
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    if (n % 16 == 0) filter.set((dark ? 600.0 : 900.0) + (dark ? 2500.0 : 5000.0) * std::exp(-t / 0.05), 2.0);
    const double src = dark ? 0.5 * (a.saw(hz * cents(-15)) + b.saw(hz * cents(15)))
                            : a.square(hz, 0.25);
    buf.addPanned(start + n, filter.low(src) * env.at(t, hold) * note.vel, note.pan);
  }
}

void bell(RenderBuffer& buf, const Note& note, bool dark) {
  const long start = beatToFrame(note.beat);
  const double hz = midiToHz(note.midi);
  const double ring = dark ? 2.2 : 1.4;
  const double ratio = dark ? 1.414 : 3.5;  // inharmonic modulators ring like metal
  Osc car, mod, car2, shimmer;
  const long frames = framesFor(ring);
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double index = (dark ? 2.0 : 1.2) * std::exp(-t / (dark ? 0.25 : 0.15));
    const double m = mod.sine(hz * ratio) * index;
    const double v1 = std::sin(kTwoPi * car.phase() + m);
    car.sine(hz);
    double v = v1 + 0.3 * car2.sine(hz * 2.0) * std::exp(-t / 0.3);
    if (dark) v += 0.7 * shimmer.sine(hz * cents(25));  // a beating twin
    const double fadeIn = std::fmin(1.0, t / 0.001);
    const long tail = frames - n;
    const double fadeOut = tail < 480 ? static_cast<double>(tail) / 480.0 : 1.0;
    buf.addPanned(start + n, v * decay60(t, ring) * fadeIn * fadeOut * note.vel, note.pan);
  }
}

void flute(RenderBuffer& buf, const Note& note, bool dark, Rng& rng) {
  const long start = beatToFrame(note.beat);
  const double hold = beatsToSeconds(note.beats);
  const Adsr env{dark ? 0.12 : 0.06, 0.3, 0.85, 0.15};
  Osc f1, f2, f3;
  Svf breathBand, chiff;
  chiff.set(5000.0, 0.7);
  OnePole wander;
  wander.set(2.0);
  const double baseHz = midiToHz(note.midi);
  breathBand.set(baseHz * 2.0, dark ? 2.0 : 4.0);
  const long frames = framesFor(env.length(hold));
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double vib = std::clamp((t - 0.25) / 0.3, 0.0, 1.0) * 0.004 * std::sin(kTwoPi * 5.0 * t);
    const double drift = dark ? wander.low(rng.bipolar()) * 0.25 : 0.0;  // an unsteady breath
    const double hz = baseHz * (1.0 + vib + drift * 0.05);
    const double tone = f1.sine(hz) + 0.22 * f2.sine(hz * 2.0) + 0.07 * f3.sine(hz * 3.0);
    const double breath = breathBand.band(rng.bipolar()) * (dark ? 1.4 : 0.6);
    const double attackNoise = chiff.band(rng.bipolar()) * std::exp(-t / 0.04) * 0.8;
    const double v = (tone * (1.0 + 0.05 * std::sin(kTwoPi * 5.0 * t)) + breath + attackNoise);
    buf.addPanned(start + n, v * env.at(t, hold) * note.vel, note.pan);
  }
}

}  // namespace vsynth
