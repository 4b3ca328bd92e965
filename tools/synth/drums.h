#pragma once
// Drum and percussion voices, including the mouth sounds of the beatboxer. Each call adds one hit.
#include "dsp.h"
#include "render_buffer.h"

namespace vsynth {

struct KickStyle {
  double startHz = 160.0, endHz = 52.0;  // pitch sweep of the body
  double sweep = 0.035;                  // seconds for the sweep to settle
  double decay = 0.45;                   // seconds to -60 dB
  double click = 0.25;                   // beater click level
  double drive = 1.2;                    // saturation of the body
};
void kick(RenderBuffer& buf, double beat, const KickStyle& style, double vel, Rng& rng);

struct SnareStyle {
  double toneHz = 190.0;
  double toneDecay = 0.12, noiseDecay = 0.22;
  double noiseHz = 4500.0;  // centre of the wire noise
  double toneMix = 0.5;
};
void snare(RenderBuffer& buf, double beat, const SnareStyle& style, double vel, double pan, Rng& rng);

// Metallic hi-hat from six detuned square waves plus noise. `decay` short = closed, long = open.
void hat(RenderBuffer& buf, double beat, double decay, double vel, double pan, double tone, Rng& rng);

void clap(RenderBuffer& buf, double beat, double vel, double pan, double bandHz, double tail, Rng& rng);
void shaker(RenderBuffer& buf, double beat, double vel, double pan, Rng& rng);

// A pitched hit that drops slightly in pitch: toms, wood blocks, tabla-ish pops.
void tonalPerc(RenderBuffer& buf, double beat, double hz, double drop, double decay, double noise,
               double vel, double pan, Rng& rng);
// A cowbell-like clang of two square waves, at two pitches of the key.
void cowbell(RenderBuffer& buf, double beat, double hz, double upperHz, double vel, double pan);

// Beatbox: a lip kick "b", a throat snare "k"/"pf", a teeth hat "ts", a humming bass "mm".
// `throat` scales the formants: 1 is a friendly voice, below 1 a growl.
void mouthKick(RenderBuffer& buf, double beat, double vel, double throat, Rng& rng);
void mouthSnare(RenderBuffer& buf, double beat, double vel, double throat, Rng& rng);
void mouthHat(RenderBuffer& buf, double beat, double vel, double length, double pan, Rng& rng);
void mouthHum(RenderBuffer& buf, double beat, double beats, double midi, double vel, double throat,
              Rng& rng);

}  // namespace vsynth
