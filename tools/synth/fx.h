#pragma once
// Effect voices: noise sweeps, risers, zaps, sparkles and drones.
#include <vector>

#include "dsp.h"
#include "render_buffer.h"

namespace vsynth {

// Band-passed noise whose centre moves from `fromHz` to `toHz` while it swells (rise = true: it
// grows towards the end, like a riser or a reversed cymbal) or fades (rise = false: a whoosh).
struct Sweep {
  double beat = 0.0, beats = 4.0;
  double fromHz = 400.0, toHz = 8000.0, q = 2.0;
  double vel = 1.0, panFrom = -0.5, panTo = 0.5;
  bool rise = true;
};
void noiseSweep(RenderBuffer& buf, const Sweep& sweep, Rng& rng);

// A gliding saw tone, slightly detuned against itself.
void toneGlide(RenderBuffer& buf, double beat, double beats, double fromMidi, double toMidi, double vel,
               double pan, bool dark, bool rise);

// A quick laser-like pitch drop.
void zap(RenderBuffer& buf, double beat, double fromHz, double toHz, double seconds, double vel, double pan);

// A short high glassy ping.
void sparkle(RenderBuffer& buf, double beat, double midi, double vel, double pan);

// A drone that covers the whole loop. Its frequencies are rounded so that every oscillator fits
// a whole number of cycles into the loop: it joins itself at the wrap without any fade. On a loop
// it swells in over 40 ms and fades out by the same curve in the tail, which sums back to the
// steady drone where the loop repeats.
void loopDrone(RenderBuffer& buf, const std::vector<double>& midis, double vel, double cutoff, bool dark,
               Rng& rng);

}  // namespace vsynth
