#pragma once
// One note of a score: when, how long, which pitch, how hard, where in the stereo field.

namespace vsynth {

struct Note {
  double beat = 0.0;   // start, in beats from the loop start (may be negative: a pickup)
  double beats = 1.0;  // held length in beats; releases ring on past it
  double midi = 60.0;  // pitch; fractional values detune
  double vel = 1.0;    // 0..1
  double pan = 0.0;    // -1 left .. +1 right
};

}  // namespace vsynth
