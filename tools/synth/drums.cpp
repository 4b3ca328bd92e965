/*
 * Synthesizes single percussion hits and mixes them into a buffer at a musical beat. Each hit
 * turns its beat into a start frame, then works sample by sample: oscillators or filtered noise,
 * shaped by envelopes of the time t since the hit's first frame, go to addPanned. Oscillators and
 * filters are local, so one hit leaves no ringing state for the next. The noise-based hits share
 * the caller's Rng, so adding, removing or reordering them changes the noise that later hits draw.
 */
#include "drums.h"

#include <array>
#include <cmath>

#include "music.h"

namespace vsynth {
namespace {

// Every hit fades in over a millisecond or two: a hit that lands on the loop start then never
// makes a step at the wrap.
double ramp(double t, double seconds) { return t < seconds ? t / seconds : 1.0; }

long framesFor(double seconds) { return static_cast<long>(seconds * kRate); }

}  // namespace

// A sine whose pitch falls from startHz towards endHz, plus a short noise click. With 150, 50 and
// a sweep of 0.03 s, the pitch is about 87 Hz after 0.03 s. Sweep must not be zero.
void kick(RenderBuffer& buf, double beat, const KickStyle& s, double vel, Rng& rng) {
  const long start = beatToFrame(beat);
  const long length = framesFor(s.decay * 1.1);
  Osc body;
  OnePole clickTone;
  clickTone.set(3000.0);
  for (long n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double hz = s.endHz + (s.startHz - s.endHz) * std::exp(-t / s.sweep);
    // The body ends on a 5 ms fade rather than wherever its decay has got to: levelled and
    // limited, a kick's last few hundredths of its peak are still a step.
    const double amp = decay60(t, s.decay) * ramp(t, 0.0015) * std::min(1.0, static_cast<double>(length - n) / (0.005 * kRate));
    // The envelope goes in before the clipper, so the saturation eases off as the body decays.
    double v = softClip(body.sine(hz) * amp, s.drive);
    // Added after the clipper, so drive leaves the click alone.
    v += s.click * clickTone.low(rng.bipolar()) * decay60(t, 0.012) * ramp(t, 0.0005) * 4.0;
    buf.addPanned(start + n, v * vel, 0.0);
  }
}

// Two sine partials for the drum skin and band-passed noise for the wires, each with its own
// decay; toneMix crossfades them, 0 giving only wires and 1 only skin.
void snare(RenderBuffer& buf, double beat, const SnareStyle& s, double vel, double pan, Rng& rng) {
  const long start = beatToFrame(beat);
  // The longer decay sets the length, so neither part is cut short by the other.
  const long length = framesFor(std::fmax(s.toneDecay, s.noiseDecay) * 1.1);
  Osc tone1, tone2;
  Svf wires;
  wires.set(s.noiseHz, 0.7);
  OnePole rumbleCut;
  rumbleCut.set(400.0);
  for (long n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    // Both partials start 40% sharp and settle within a few hundredths of a second: a 200 Hz tone
    // starts at 280 Hz and is near 211 Hz after 20 ms.
    const double drop = 1.0 + 0.4 * std::exp(-t / 0.01);
    const double tone = (tone1.sine(s.toneHz * drop) + 0.5 * tone2.sine(s.toneHz * 1.72 * drop)) *
                        decay60(t, s.toneDecay);
    const double noise = rumbleCut.high(wires.band(rng.bipolar()) * 1.6) * decay60(t, s.noiseDecay);
    const double v = (tone * s.toneMix + noise * (1.0 - s.toneMix) * 1.6) * ramp(t, 0.001);
    buf.addPanned(start + n, v * vel, pan);
  }
}

// Six square waves at unrelated ratios clash into a metallic buzz, which is mixed with noise and
// filtered. The tone factor moves oscillators and filters together, so the hat shifts as a whole;
// at 1 the lowest square is at about 308 Hz.
void hat(RenderBuffer& buf, double beat, double decay, double vel, double pan, double tone, Rng& rng) {
  static constexpr std::array<double, 6> kRatios{1.0, 1.4836, 1.8, 2.5464, 2.6303, 3.897};
  const long start = beatToFrame(beat);
  const long length = framesFor(decay * 1.1);
  std::array<Osc, 6> oscs{Osc(0.1), Osc(0.33), Osc(0.5), Osc(0.72), Osc(0.05), Osc(0.9)};
  Svf band, high;
  band.set(9000.0 * tone, 1.2);
  high.set(6500.0 * tone, 0.7);
  for (long n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    double metal = 0.0;
    for (std::size_t k = 0; k < oscs.size(); ++k) metal += oscs[k].square(205.3 * tone * kRatios[k] * 1.5);
    const double src = metal / 6.0 + 0.6 * rng.bipolar();
    const double v = high.high(band.band(src)) * decay60(t, decay) * ramp(t, 0.0008);
    buf.addPanned(start + n, v * vel * 1.8, pan);
  }
}

// Three 12 ms bursts start at 0, 9 and 18 ms and the tail at 27 ms. Starting 18 ms early puts the
// third burst on the beat; a change to the burst spacing must change that lead too.
void clap(RenderBuffer& buf, double beat, double vel, double pan, double bandHz, double tail, Rng& rng) {
  const long start = beatToFrame(beat) - framesFor(0.018);  // the flams lead into the beat
  const long length = framesFor(0.03 + tail * 1.1);
  Svf band;
  band.set(bandHz, 1.4);
  for (long n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    double env = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double tk = t - 0.009 * k;
      // Bursts overlap by 3 ms, and taking the larger envelope instead of the sum keeps the
      // overlap from jumping in level.
      if (tk >= 0.0 && tk < 0.012) env = std::fmax(env, decay60(tk, 0.012) * ramp(tk, 0.0005));
    }
    const double tt = t - 0.027;
    if (tt >= 0.0) env = std::fmax(env, decay60(tt, tail) * ramp(tt, 0.0005));
    const double v = band.band(rng.bipolar()) * env * 2.2;
    buf.addPanned(start + n, v * vel, pan);
  }
}

void shaker(RenderBuffer& buf, double beat, double vel, double pan, Rng& rng) {
  // The lead equals the 20 ms swell, so the loudest point falls on the beat.
  const long start = beatToFrame(beat) - framesFor(0.02);
  const long length = framesFor(0.11);
  Svf high;
  high.set(6000.0, 0.8);
  for (long n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    // A swell then a fall: grains of rice hitting the shell.
    const double env = t < 0.02 ? std::pow(t / 0.02, 2.0) : decay60(t - 0.02, 0.07);
    const double v = high.high(rng.bipolar()) * env;
    buf.addPanned(start + n, v * vel, pan);
  }
}

// Drop is a fraction of hz: 200 Hz with drop 0.5 starts at 300 Hz and is near 237 Hz after 20 ms;
// 0 holds the pitch. The noise has its own 30 ms decay inside the overall one, so it colours
// mainly the attack.
void tonalPerc(RenderBuffer& buf, double beat, double hz, double drop, double decay, double noise,
               double vel, double pan, Rng& rng) {
  const long start = beatToFrame(beat);
  const long length = framesFor(decay * 1.1);
  Osc osc;
  Svf noiseBand;
  noiseBand.set(hz * 3.0, 2.0);
  for (long n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double f = hz * (1.0 + drop * std::exp(-t / 0.02));
    const double v = (osc.sine(f) + noise * noiseBand.band(rng.bipolar()) * decay60(t, 0.03) * 3.0) *
                     decay60(t, decay) * ramp(t, 0.001);
    buf.addPanned(start + n, v * vel, pan);
  }
}

// Two square waves through one band-pass, with no noise and so no Rng.
void cowbell(RenderBuffer& buf, double beat, double hz, double upperHz, double vel, double pan) {
  const long start = beatToFrame(beat);
  const long length = framesFor(0.3);
  Osc a, b;
  Svf band;
  band.set(hz * 1.6, 2.5);
  for (long n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    // The fast part gives the knock and the slow part the ring that outlasts it.
    const double env = 0.6 * decay60(t, 0.06) + 0.4 * decay60(t, 0.28);
    const double v = band.band(a.square(hz) + b.square(upperHz)) * env * ramp(t, 0.001);
    buf.addPanned(start + n, v * vel, pan);
  }
}

// Throat scales the pitches and resonances but not the decays, so a smaller value sounds like a
// bigger mouth at the same tempo: at 0.8 the thump falls from 128 Hz towards 56 Hz.
void mouthKick(RenderBuffer& buf, double beat, double vel, double throat, Rng& rng) {
  const long start = beatToFrame(beat);
  const long length = framesFor(0.2);
  Osc thump, lips;
  Svf pop;
  pop.set(180.0 * throat, 1.0);
  Resonator chest;
  chest.set(320.0 * throat, 120.0);
  for (long n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double hz = (70.0 + 90.0 * std::exp(-t / 0.02)) * throat;
    double v = thump.sine(hz) * decay60(t, 0.16);
    v += 0.6 * pop.low(rng.bipolar()) * decay60(t, 0.025) * 3.0;             // the lip burst
    v += 0.25 * chest.process(lips.saw(hz * 0.95)) * decay60(t, 0.07);      // a short buzz
    // Velocity comes after the clipper, so a soft hit is quieter without being less saturated.
    buf.addPanned(start + n, softClip(v * ramp(t, 0.002), 1.5) * vel, 0.0);
  }
}

void mouthSnare(RenderBuffer& buf, double beat, double vel, double throat, Rng& rng) {
  const long start = beatToFrame(beat);
  const long length = framesFor(0.2);
  Svf f1, f2, hiss;
  f1.set(1400.0 * throat, 3.0);
  f2.set(2800.0 * throat, 3.0);
  hiss.set(5500.0, 0.8);
  Osc click;
  for (long n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kRate;
    // One draw feeds all three filters, so they shape the same burst of breath.
    const double noise = rng.bipolar();
    double v = (f1.band(noise) + 0.7 * f2.band(noise)) * decay60(t, 0.09) * 2.5;
    v += 0.5 * hiss.high(noise) * decay60(t, 0.16);
    v += 0.5 * click.sine(900.0 * throat) * decay60(t, 0.015);  // the tongue leaving the palate
    buf.addPanned(start + n, v * ramp(t, 0.001) * vel, 0.05);
  }
}

// Here length is the held time in seconds, not a frame count; the extra 20 ms leaves room for the
// closing fade.
void mouthHat(RenderBuffer& buf, double beat, double vel, double length, double pan, Rng& rng) {
  const long start = beatToFrame(beat);
  const long frames = framesFor(length + 0.02);
  Svf teeth;
  teeth.set(7500.0, 1.5);
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    // The second factor accents the start, then settles at 0.4 for as long as the hat is held.
    const double env = (t < length ? 1.0 : decay60(t - length, 0.015)) * (0.4 + 0.6 * decay60(t, 0.02));
    const double v = teeth.band(rng.bipolar()) * env * ramp(t, 0.0015) * 1.5;
    buf.addPanned(start + n, v * vel, pan);
  }
}

// Holds a pitch for the given beats, then releases it within the extra 60 ms.
void mouthHum(RenderBuffer& buf, double beat, double beats, double midi, double vel, double throat,
              Rng& rng) {
  const long start = beatToFrame(beat);
  const double hold = beatsToSeconds(beats);
  const long frames = framesFor(hold + 0.06);
  Osc glottis;
  Resonator r1, r2;
  r1.set(260.0 * throat, 70.0);  // a closed-mouth "mm"
  r2.set(1800.0 * throat, 200.0);
  OnePole soft;
  soft.set(900.0);
  const double hz = midiToHz(midi);
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double env = t < hold ? ramp(t, 0.015) : decay60(t - hold, 0.05);
    // Noise roughens the level by a factor of 0.15 for throats below 1, but only 0.03 from 1
    // upwards.
    const double rasp = 1.0 + 0.15 * rng.bipolar() * (throat < 1.0 ? 1.0 : 0.2);
    // A 5 Hz vibrato of 0.4% either way: 200 Hz moves between 199.2 and 200.8 Hz.
    const double src = soft.low(glottis.saw(hz * (1.0 + 0.004 * std::sin(kTwoPi * 5.0 * t)))) * rasp;
    const double v = r2.process(r1.process(src)) * env;
    buf.addPanned(start + n, v * vel * 1.5, 0.0);
  }
}

}  // namespace vsynth
