/*
 * Renders the short, unlooped sounds by adding voices into a silent buffer. Where a sound uses
 * whole-buffer effects such as drive or reverb, they run after its last note, so they act on the
 * full mix. Voices written out sample by sample count in seconds, while the shared instruments
 * take beats and get their times through at(). The caller scales the peak afterwards, so gains
 * here set balance and not final level. Frames past the buffer's end are dropped, so timings must
 * fit the lengths in the closing table.
 */
#include "oneshots.h"

#include <array>
#include <cmath>

#include "bus_effects.h"
#include "drums.h"
#include "fx.h"
#include "music.h"
#include "singer.h"
#include "tonal.h"

namespace vsynth {
namespace {

// The instruments are placed in beats; one-shots think in seconds.
double at(double seconds) { return seconds / kBeatSeconds; }

// Filtered noise with a 6 ms decay gives the tick and a sine with 20 ms the body. The 0.5 ms ramp
// makes the first sample zero, so the sound does not begin on a step.
void click(RenderBuffer& buf, Rng& rng) {
  Svf band;
  band.set(3200.0, 1.5);
  Osc tone;
  for (long n = 0; n < buf.frames(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double v = band.band(rng.bipolar()) * decay60(t, 0.006) * 2.0 + 0.6 * tone.sine(1850.0) * decay60(t, 0.02);
    buf.addPanned(n, v * std::fmin(1.0, t / 0.0005), 0.0);
  }
}

// The second bell enters 0.11 s after the first and seven semitones higher, a rising fifth.
void recordStart(RenderBuffer& buf, Rng& /*rng*/) {
  bell(buf, {at(0.0), 1.0, 84, 0.8, -0.1}, false);
  bell(buf, {at(0.11), 1.0, 91, 0.9, 0.1}, false);
  applyReverb(buf, {0.2, 0.6, 0.5, 8.0});
}

void glitch(RenderBuffer& buf, Rng& rng) {
  // Stuttering shards: each slice is a different broken sound, some repeated like a stuck buffer.
  const double slices[] = {0.035, 0.035, 0.06, 0.02, 0.02, 0.02, 0.08, 0.045, 0.045, 0.03, 0.1};
  double t0 = 0.0;
  Osc osc;
  for (double len : slices) {
    // The generator is seeded from the file name, so an added, removed or reordered draw changes
    // the slices that follow.
    const int kind = static_cast<int>(rng.unit() * 3.0);
    const double hz = rng.range(150.0, 2500.0);
    const long start = static_cast<long>(t0 * kRate);
    const long frames = static_cast<long>(len * kRate);
    double held = 0.0;
    for (long n = 0; n < frames; ++n) {
      const double x = static_cast<double>(n) / static_cast<double>(frames);
      // Kind 1 draws a new random value every sixth frame and holds it between, which gives
      // coarse, stepped noise. The saw glides down to about 40 % of its starting pitch.
      double v;
      if (kind == 0) v = osc.square(hz);
      else if (kind == 1) v = (n % 6 == 0 ? (held = rng.bipolar()) : held);
      else v = osc.saw(hz * (1.0 - 0.6 * x));
      // The smaller of x and 1 - x, times len, is the time to the nearer edge, so each slice ramps
      // over 2 ms at both ends and joins its neighbours without a step.
      const double edge = std::fmin(1.0, std::fmin(x, 1.0 - x) * len / 0.002);
      buf.addPanned(start + n, v * edge * 0.7, (kind - 1) * 0.4);
    }
    t0 += len;
  }
  applyCrush(buf, 4, 6, 0.6);
}

void jumpscare(RenderBuffer& buf, Rng& rng) {
  kick(buf, 0.0, {110.0, 35.0, 0.06, 1.3, 0.5, 3.0}, 1.0, rng);
  noiseSweep(buf, {0.0, at(1.2), 6000.0, 1500.0, 0.7, 0.8, 0.0, 0.0, false}, rng);
  // A screech: a cluster of saws a semitone apart, wobbling fast.
  for (double midi : {84.0, 85.0, 90.0, 91.0}) {
    Osc a;
    const long frames = static_cast<long>(1.4 * kRate);
    for (long n = 0; n < frames; ++n) {
      const double t = static_cast<double>(n) / kRate;
      // The pitch wobbles 0.6 semitone either way 11 times a second while sinking 2 semitones a
      // second, 2.8 in all over the 1.4 s.
      const double hz = midiToHz(midi + 0.6 * std::sin(kTwoPi * 11.0 * t) - 2.0 * t);
      const double env = std::fmin(1.0, t / 0.004) * decay60(t, 1.4);
      buf.addPanned(n, a.saw(hz) * env * 0.35, midi > 87.0 ? 0.4 : -0.4);
    }
  }
  applyDrive(buf, 2.5);
  applyReverb(buf, {0.25, 0.8, 0.3, 10.0});
}

void scaryEffect(RenderBuffer& buf, Rng& rng) {
  noiseSweep(buf, {0.0, at(2.0), 150.0, 2500.0, 1.0, 0.7, -0.5, 0.5, true}, rng);
  toneGlide(buf, 0.0, at(2.0), 40.0, 52.0, 0.5, 0.0, true, true);
  const VoiceType whisper{1.1, 2600.0, 0.0, 0.0, 5.0, 0.0, 0.5, 0.0, 0.0, true};
  sing(buf, whisper, {{at(0.3), at(0.8), 60, "shh"}}, rng);
  const VoiceType evil{0.72, 1500.0, 0.1, 0.2, 3.5, 0.0, 0.0, 0.5, 30.0, false};
  // The three laughs start as the 2 s swell ends and step down in pitch; the last is held until
  // 3.1 s, leaving half a second of the file for the reverb.
  sing(buf, evil, {{at(2.0), at(0.2), 45, "ha", 1.0, -1.0}, {at(2.3), at(0.2), 44, "ha", 1.0, -1.0},
                   {at(2.6), at(0.5), 42, "haa", 1.0, -3.0}},
       rng);
  applyDrive(buf, 1.6);
  applyReverb(buf, {0.4, 0.88, 0.35, 25.0});
}

void errorBuzz(RenderBuffer& buf, Rng& /*rng*/) {
  for (double start : {0.0, 0.2}) {
    // Fresh oscillators make both buzzes start alike. The two squares lie about a semitone apart,
    // and their fundamentals beat at 6.5 Hz.
    Osc a, b;
    const long first = static_cast<long>(start * kRate);
    const long frames = static_cast<long>(0.15 * kRate);
    for (long n = 0; n < frames; ++n) {
      const double t = static_cast<double>(n) / kRate;
      const double env = std::fmin(1.0, t / 0.003) * std::fmin(1.0, (0.15 - t) / 0.01);
      buf.addPanned(first + n, 0.5 * (a.square(110.0) + b.square(116.5)) * env, 0.0);
    }
  }
  applyLowPass(buf, 2500.0);
}

void adBreakChime(RenderBuffer& buf, Rng& /*rng*/) {
  const std::array<double, 4> notes{84, 88, 91, 96};
  for (std::size_t k = 0; k < notes.size(); ++k) {
    bell(buf, {at(0.12 * static_cast<double>(k)), 1.0, notes[k], 0.8, -0.3 + 0.2 * static_cast<double>(k)}, false);
  }
  applyReverb(buf, {0.25, 0.75, 0.45, 12.0});
}

void dremaToHorror(RenderBuffer& buf, Rng& rng) {
  // The cute chord runs down like a tape stopping, then the dark world lands with a boom.
  for (double midi : {60.0, 64.0, 67.0, 72.0}) {
    Osc a;
    Svf tone;
    tone.set(2500.0, 0.8);
    const long frames = static_cast<long>(1.2 * kRate);
    for (long n = 0; n < frames; ++n) {
      const double t = static_cast<double>(n) / kRate;
      // Playback speed falls from 1 to the 0.02 floor, which keeps the pitch above zero; halfway,
      // at 0.6 s, it is still about 0.67.
      const double slow = std::fmax(0.02, 1.0 - std::pow(t / 1.2, 1.6));
      const double env = std::fmin(1.0, t / 0.005) * std::fmin(1.0, (1.2 - t) / 0.02);
      buf.addPanned(n, tone.low(a.saw(midiToHz(midi) * slow)) * env * 0.3, (midi - 66.0) / 10.0);
    }
  }
  // The boom falls at 1.2 s, exactly where the chord fades out and the noise sweep below ends;
  // move them together.
  kick(buf, at(1.2), {100.0, 32.0, 0.08, 1.6, 0.4, 3.0}, 1.0, rng);
  const PadStyle dread{4, 25.0, 900.0, 0.05, 0.6, 0.1, 0.0};
  for (double midi : {45.0, 57.0, 60.0, 64.0}) pad(buf, {at(1.2), at(0.6), midi, 0.6, 0.0}, dread, rng);
  noiseSweep(buf, {at(0.4), at(0.8), 300.0, 2500.0, 1.2, 0.6, 0.0, 0.0, true}, rng);
  applyDrive(buf, 1.8);
  applyReverb(buf, {0.35, 0.85, 0.35, 20.0});
}

void dremaToCute(RenderBuffer& buf, Rng& rng) {
  // Wind rushing up, sparkles, and a bright C major chord blooming.
  noiseSweep(buf, {0.0, at(0.8), 400.0, 9000.0, 2.0, 0.7, -0.5, 0.5, true}, rng);
  const std::array<double, 6> notes{84, 88, 91, 96, 100, 103};
  for (std::size_t k = 0; k < notes.size(); ++k) {
    // Sparkles run from 0.45 s to 0.75 s, left to right, just ahead of the chord at 0.8 s.
    sparkle(buf, at(0.45 + 0.06 * static_cast<double>(k)), notes[k], 0.4, -0.5 + 0.2 * static_cast<double>(k));
  }
  for (double midi : {60.0, 64.0, 67.0, 72.0}) bell(buf, {at(0.8), 1.0, midi + 12.0, 0.5, 0.0}, false);
  const PadStyle warm{3, 8.0, 1800.0, 0.05, 0.7, 0.02, 0.0};
  for (double midi : {48.0, 60.0, 64.0, 67.0}) pad(buf, {at(0.8), at(0.5), midi, 0.6, 0.0}, warm, rng);
  applyReverb(buf, {0.3, 0.82, 0.4, 15.0});
}

}  // namespace

// Jobs keep references to these entries while worker threads render, so the table must be static.
// A name also forms the file name and thus the seed: renaming a sound changes its random parts.
const std::vector<OneShot>& oneShots() {
  static const std::vector<OneShot> table{
      {"click", 0.05, -6.0, click},
      {"record_start", 0.6, -6.0, recordStart},
      {"glitch", 0.6, -6.0, glitch},
      {"jumpscare", 1.8, -2.0, jumpscare},
      {"scary_effect", 3.6, -6.0, scaryEffect},
      {"error_buzz", 0.4, -6.0, errorBuzz},
      {"ad_break_chime", 1.5, -6.0, adBreakChime},
      {"drema_to_horror", 2.6, -4.0, dremaToHorror},
      {"drema_to_cute", 2.4, -4.0, dremaToCute},
  };
  return table;
}

}  // namespace vsynth
