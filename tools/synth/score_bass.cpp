// Bass: Purple (sub bass line), Gold (plucked bass).
#include "bus_effects.h"
#include "identities.h"
#include "tonal.h"

namespace vsynth {

void renderPurple(RenderBuffer& buf, Mood mood, int variation, Rng& /*rng*/) {
  const auto& chords = progression(mood);
  if (mood == Mood::Cute) {
    for (int c = 0; c < 4; ++c) {
      const double b = c * 2.0;
      const double r = chords[static_cast<std::size_t>(c)].root;
      if (variation == 1) {
        // Root, a bounce on the "and", the octave, back home.
        subBass(buf, {b, 0.7, r, 1.0}, false);
        subBass(buf, {b + 0.75, 0.2, r, 0.7}, false);
        subBass(buf, {b + 1.0, 0.45, r + 12, 0.8}, false);
        subBass(buf, {b + 1.5, 0.45, r, 0.9}, false);
      } else {
        // A walking answer: root, third or fifth, and a step towards the next chord.
        static constexpr double kSteps[4][3] = {{4, 7, 5}, {4, 2, 0}, {3, 7, 5}, {4, 7, 2}};
        const auto& s = kSteps[c];
        subBass(buf, {b, 0.45, r, 1.0}, false);
        subBass(buf, {b + 0.5, 0.45, r + s[0], 0.8}, false);
        subBass(buf, {b + 1.0, 0.45, r + s[1], 0.85}, false);
        subBass(buf, {b + 1.5, 0.4, r + s[2], 0.75}, false);
      }
    }
    return;
  }
  if (variation == 1) {
    // Long, dragging roots with a Phrygian B flat leaning on the A.
    subBass(buf, {0.0, 1.7, 33, 1.0}, true);
    subBass(buf, {1.75, 0.2, 34, 0.7}, true);
    subBass(buf, {2.0, 1.9, 29, 1.0}, true);
    subBass(buf, {4.0, 1.4, 38, 1.0}, true);
    subBass(buf, {5.5, 0.45, 36, 0.8}, true);
    subBass(buf, {6.0, 1.9, 28, 1.0}, true);
  } else {
    static constexpr double kLine[][3] = {
        {0.0, 0.45, 33}, {0.5, 0.2, 33}, {0.75, 0.7, 45}, {1.5, 0.45, 34},
        {2.0, 0.45, 29}, {2.5, 0.2, 29}, {2.75, 0.7, 41}, {3.5, 0.45, 33},
        {4.0, 0.45, 38}, {4.5, 0.2, 38}, {4.75, 0.7, 50}, {5.5, 0.45, 41},
        {6.0, 0.9, 28},  {7.0, 0.45, 40}, {7.5, 0.45, 29},
    };
    for (const auto& n : kLine) subBass(buf, {n[0], n[1], n[2], 0.9}, true);
  }
  applyHighPass(buf, 28.0);
}

void renderGold(RenderBuffer& buf, Mood mood, int variation, Rng& /*rng*/) {
  const auto& chords = progression(mood);
  const bool dark = mood == Mood::Dark;
  for (int c = 0; c < 4; ++c) {
    const double b = c * 2.0;
    const double r = chords[static_cast<std::size_t>(c)].root + (dark ? 12 : 0);
    if (!dark && variation == 1) {
      // Root-fifth bounce, staccato.
      pluckBass(buf, {b, 0.3, r, 1.0}, false);
      pluckBass(buf, {b + 0.5, 0.2, r + 7, 0.7}, false);
      pluckBass(buf, {b + 1.0, 0.3, r + 12, 0.8}, false);
      pluckBass(buf, {b + 1.5, 0.2, r + 7, 0.7}, false);
    } else if (!dark) {
      // Syncopated answer with a slide-up pickup.
      pluckBass(buf, {b, 0.5, r, 1.0}, false);
      pluckBass(buf, {b + 0.75, 0.2, r, 0.6}, false);
      pluckBass(buf, {b + 1.25, 0.2, r + 12, 0.7}, false);
      pluckBass(buf, {b + 1.75, 0.2, r + (c == 3 ? 11 : 10), 0.6}, false);
    } else if (variation == 1) {
      pluckBass(buf, {b, 0.6, r, 1.0}, true);
      pluckBass(buf, {b + 0.75, 0.3, r, 0.7}, true);
      pluckBass(buf, {b + 1.5, 0.4, r + (c == 3 ? 1 : 12), 0.8}, true);  // F over E: the Phrygian rub
    } else {
      pluckBass(buf, {b, 0.3, r, 1.0}, true);
      pluckBass(buf, {b + 0.5, 0.3, r, 0.6}, true);
      pluckBass(buf, {b + 1.0, 0.2, r + 7, 0.7}, true);
      pluckBass(buf, {b + 1.25, 0.2, r + 6, 0.6}, true);  // a chromatic creep down
      pluckBass(buf, {b + 1.5, 0.4, r + 5, 0.7}, true);
    }
  }
  applyReverb(buf, {dark ? 0.12 : 0.06, 0.6, 0.5, 6.0});
  applyHighPass(buf, 32.0);
}

}  // namespace vsynth
