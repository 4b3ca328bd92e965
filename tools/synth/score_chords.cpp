// Chords: Blue (pad), SkyBlue (keys), Green (plucked guitar).
#include <array>
#include <vector>

#include "bus_effects.h"
#include "identities.h"
#include "tonal.h"

namespace vsynth {
namespace {

// Pan position for chord tones 0, 1 and 2, left to right. The keys scale it by 0.6, which narrows
// ±0.4 to ±0.24.
constexpr std::array<double, 3> kSpread{-0.4, 0.0, 0.4};

// c counts chords from 0 to 3, and a chord lasts two beats, hence the c * 2.0 in the render loops.
// There is no range check: a negative c turns into a huge index in the cast.
const Chord& chord(Mood mood, int c) { return progression(mood)[static_cast<std::size_t>(c)]; }

// Plays the three chord tones as separate pad notes with the same start, length and velocity,
// spread over the stage by kSpread. transpose is in semitones.
void padChord(RenderBuffer& buf, const Chord& ch, double beat, double beats, double vel, const PadStyle& style,
              Rng& rng, int transpose = 0) {
  for (std::size_t k = 0; k < 3; ++k) {
    pad(buf, {beat, beats, static_cast<double>(ch.tones[k] + transpose), vel, kSpread[k]}, style, rng);
  }
}

// The strings of a guitar chord, low to high.
std::vector<double> guitarVoicing(const Chord& ch) {
  // Index 0 is the bass, 1 to 3 are the chord tones and 4 repeats tone 0 an octave up. The picking
  // patterns in renderGreen index this order directly, so a change here changes them too.
  return {static_cast<double>(ch.root + 12), static_cast<double>(ch.tones[0]),
          static_cast<double>(ch.tones[1]), static_cast<double>(ch.tones[2]),
          static_cast<double>(ch.tones[0] + 12)};
}

void strum(RenderBuffer& buf, const Chord& ch, double beat, double beats, bool down, double vel, bool dark,
           Rng& rng) {
  const auto strings = guitarVoicing(ch);
  const double gap = 0.022;  // beats between strings: about 14 ms
  // The strings start one gap apart, so with five strings the last one enters 4 * 0.022 = 0.088
  // beats after the first.
  for (std::size_t k = 0; k < strings.size(); ++k) {
    // An up stroke runs the strings backwards: k = 0 gives s = 4 and k = 4 gives s = 0.
    const std::size_t s = down ? k : strings.size() - 1 - k;
    // Pan follows the string s and not the playing order k, so a string keeps its place in both
    // stroke directions: string 0 sits at -0.3 and string 4 at 0.3.
    const double pan = -0.3 + 0.15 * static_cast<double>(s);
    // Up strokes are softer: a vel of 0.8 is played at 0.56.
    guitar(buf, {beat + gap * static_cast<double>(k), beats, strings[s], vel * (down ? 1.0 : 0.7), pan}, dark,
           rng);
  }
}

}  // namespace

void renderBlue(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  if (mood == Mood::Cute) {
    const PadStyle warm{3, 8.0, 1500.0, 0.18, 0.45, 0.02, 0.0};
    for (int c = 0; c < 4; ++c) {
      const double b = c * 2.0;
      if (variation == 1) {
        padChord(buf, chord(mood, c), b, 1.9, 0.8, warm, rng);
      } else {
        // The answer breathes with the beat and lets a top line move above the chords.
        static constexpr std::array<std::array<int, 2>, 4> kTop{{{72, 74}, {71, 74}, {72, 76}, {72, 69}}};
        padChord(buf, chord(mood, c), b, 1.3, 0.8, warm, rng);
        // The main chord ends at b + 1.3, so a gap of 0.2 beats comes before this short repeat,
        // which ends at b + 1.95, just ahead of the next chord.
        padChord(buf, chord(mood, c), b + 1.5, 0.45, 0.6, warm, rng);
        // The row is picked by chord; its two notes take one beat each and sit on opposite sides.
        const auto& top = kTop[static_cast<std::size_t>(c)];
        pad(buf, {b, 0.9, static_cast<double>(top[0]), 0.5, 0.2}, warm, rng);
        pad(buf, {b + 1.0, 0.9, static_cast<double>(top[1]), 0.5, -0.2}, warm, rng);
      }
    }
    applyReverb(buf, {0.3, 0.82, 0.45, 15.0});
    return;
  }
  PadStyle cold{4, 22.0, 1100.0, 0.3, 0.5, 0.12, variation == 1 ? 0.5 : 1.0};
  for (int c = 0; c < 4; ++c) {
    const double b = c * 2.0;
    padChord(buf, chord(mood, c), b, 1.95, 0.8, cold, rng);
    if (variation == 2) pad(buf, {b, 1.95, 70.0, 0.35, 0.0}, cold, rng);  // a B flat hanging over all
  }
  // Drive comes before reverb, so the tail is made from the distorted sound and is not distorted
  // itself.
  applyDrive(buf, 1.6);
  applyReverb(buf, {0.4, 0.88, 0.3, 30.0});
}

void renderSkyBlue(RenderBuffer& buf, Mood mood, int variation, Rng& /*rng*/) {
  const bool dark = mood == Mood::Dark;
  auto hit = [&](int c, double beat, double beats, double vel) {
    const auto& ch = chord(mood, c);
    for (std::size_t k = 0; k < 3; ++k) {
      electricPiano(buf, {beat, beats, static_cast<double>(ch.tones[k]), vel, kSpread[k] * 0.6}, dark);
    }
  };
  for (int c = 0; c < 4; ++c) {
    const double b = c * 2.0;
    if (!dark && variation == 1) {
      hit(c, b, 0.35, 0.9);
      hit(c, b + 0.75, 0.2, 0.6);
      hit(c, b + 1.5, 0.35, 0.75);
    } else if (!dark) {
      // Off-beat skank, then a little run up to the top of the loop.
      hit(c, b + 0.5, 0.3, 0.8);
      hit(c, b + 1.5, 0.3, 0.8);
      if (c == 3) {
        // The run starts at beats 7.5 and 7.75 and ends at 7.95, just inside the four chords'
        // eight beats.
        electricPiano(buf, {7.5, 0.2, 76, 0.6, 0.3}, false);
        electricPiano(buf, {7.75, 0.2, 79, 0.6, 0.3}, false);
      }
    } else if (variation == 1) {
      // A slow broken chord, up and back down.
      const auto& ch = chord(mood, c);
      // Four half-beat steps fill the chord's two beats. A note lasts 0.9 beats, so it still
      // sounds when the next one starts, also across the chord change.
      const std::array<int, 4> order{0, 1, 2, 1};
      for (std::size_t k = 0; k < order.size(); ++k) {
        const auto idx = static_cast<std::size_t>(order[k]);
        electricPiano(buf, {b + 0.5 * static_cast<double>(k), 0.9, static_cast<double>(ch.tones[idx]), 0.8,
                            kSpread[idx]}, true);
      }
    } else {
      // The chord stops at b + 1.4 to leave room for the single note at b + 1.5.
      hit(c, b, 1.4, 0.8);
      electricPiano(buf, {b + 1.5, 0.4, c == 3 ? 65.0 : 70.0, 0.5, 0.3}, true);  // the flat second
    }
  }
  if (dark) applyCrush(buf, 2, 10, 0.3);
  applyEcho(buf, beatsToSeconds(0.75), dark ? 0.45 : 0.3, dark ? 0.35 : 0.2);
  applyReverb(buf, {dark ? 0.3 : 0.18, dark ? 0.86 : 0.7, 0.45, 12.0});
}

void renderGreen(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  const bool dark = mood == Mood::Dark;
  for (int c = 0; c < 4; ++c) {
    const double b = c * 2.0;
    const auto& ch = chord(mood, c);
    if (!dark && variation == 1) {
      strum(buf, ch, b, 0.7, true, 0.9, false, rng);
      strum(buf, ch, b + 0.75, 0.45, false, 0.8, false, rng);
      strum(buf, ch, b + 1.25, 0.2, false, 0.7, false, rng);
      strum(buf, ch, b + 1.5, 0.45, true, 0.85, false, rng);
    } else if (!dark) {
      // Finger-picked: bass string, then the chord tones in eighths.
      const auto strings = guitarVoicing(ch);
      // String 1 is left out, but its tone still sounds an octave higher as string 4.
      const std::array<std::size_t, 4> order{0, 2, 3, 4};
      for (std::size_t k = 0; k < order.size(); ++k) {
        const double pan = -0.3 + 0.15 * static_cast<double>(order[k]);
        guitar(buf, {b + 0.5 * static_cast<double>(k), 0.9, strings[order[k]], 0.85, pan}, false, rng);
      }
    } else if (variation == 1) {
      const auto strings = guitarVoicing(ch);
      // Six steps of 0.333 beats come to 1.998, so the pattern fits the chord's two beats without
      // drifting, as b is taken afresh for each chord.
      const std::array<std::size_t, 6> order{0, 1, 2, 3, 2, 1};
      for (std::size_t k = 0; k < order.size(); ++k) {
        const double pan = -0.3 + 0.15 * static_cast<double>(order[k]);
        guitar(buf, {b + 0.333 * static_cast<double>(k), 0.6, strings[order[k]], 0.8, pan}, true, rng);
      }
    } else {
      strum(buf, ch, b, 1.4, true, 0.9, true, rng);
      // One note per chord, played at b + 1.5. The strum's last string ends at b + 0.088 + 1.4 = b
      // + 1.488, just before it.
      static constexpr std::array<double, 4> kColour{70, 70, 69, 65};  // the Phrygian flats
      guitar(buf, {b + 1.5, 0.4, kColour[static_cast<std::size_t>(c)], 0.6, 0.3}, true, rng);
    }
  }
  applyReverb(buf, {dark ? 0.3 : 0.15, dark ? 0.85 : 0.65, 0.45, 10.0});
}

}  // namespace vsynth
