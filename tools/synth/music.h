#pragma once
// The shared musical frame of every loop: one tempo, one length, two harmonies.
#include <array>

#include "dsp.h"

namespace vsynth {

inline constexpr double kBpm = 96.0;
inline constexpr long kFramesPerBeat = 30000;  // 60 / 96 s at 48 kHz
inline constexpr int kBeatsPerLoop = 8;         // two bars of 4/4
inline constexpr long kLoopFrames = kFramesPerBeat * kBeatsPerLoop;  // exactly 5.0 s
inline constexpr double kBeatSeconds = 60.0 / kBpm;

inline long beatToFrame(double beat) { return static_cast<long>(beat * kFramesPerBeat + 0.5); }
inline double beatsToSeconds(double beats) { return beats * kBeatSeconds; }

enum class Mood { Cute, Dark };

// Four chords, two beats each. Cute: C - G - Am - F. Dark: Am - F - Dm - E.
struct Chord {
  int root;                  // bass register root (MIDI)
  std::array<int, 3> tones;  // a close voicing around middle C (MIDI)
};

inline const std::array<Chord, 4>& progression(Mood mood) {
  static const std::array<Chord, 4> cute{{
      {36, {60, 64, 67}},  // C
      {43, {59, 62, 67}},  // G
      {45, {60, 64, 69}},  // Am
      {41, {60, 65, 69}},  // F
  }};
  static const std::array<Chord, 4> dark{{
      {33, {57, 60, 64}},  // Am
      {29, {57, 60, 65}},  // F
      {38, {57, 62, 65}},  // Dm
      {28, {56, 59, 64}},  // E (major: G sharp, the leading tone)
  }};
  return mood == Mood::Cute ? cute : dark;
}

inline const Chord& chordAt(Mood mood, double beat) {
  const int i = static_cast<int>(beat / 2.0) % 4;
  return progression(mood)[static_cast<std::size_t>(i < 0 ? i + 4 : i)];
}

}  // namespace vsynth
