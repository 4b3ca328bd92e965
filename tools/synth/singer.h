#pragma once
// A formant singer: a glottal-like pulse (or breath, for a whisper) through a cascade of vowel
// resonances, with a little vibrato and a pitch scoop, and consonants made from shaped noise and
// formant glides. It sings syllables such as "la", "doo", "ba", "aah", "ooh", "dum", "ha", "shh".
#include <string_view>
#include <vector>

#include "dsp.h"
#include "render_buffer.h"

namespace vsynth {

struct VoiceType {
  double formantScale = 1.0;   // 1 an adult man, ~1.17 a woman, ~1.3 a child; below 1 a monster
  double brightness = 2600.0;  // low-pass on the glottal source
  double breath = 0.05;        // aspiration mixed into the source
  double vibratoDepth = 0.25;  // semitones
  double vibratoRate = 5.3;    // Hz
  double detuneCents = 0.0;    // constant offset, for choir spread
  double pan = 0.0;
  double rasp = 0.0;           // random roughness of the pulse amplitude (growl)
  double ringHz = 0.0;         // ring modulation frequency, 0 for none (a robot / demon colour)
  bool whisper = false;        // breath only, no pitch
};

struct Syllable {
  double beat = 0.0;
  double beats = 1.0;
  double midi = 60.0;
  std::string_view text = "la";
  double vel = 1.0;
  double slide = 0.0;  // semitones the pitch bends over the syllable (a sigh, a laugh)
};

void sing(RenderBuffer& buf, const VoiceType& voice, const std::vector<Syllable>& syllables, Rng& rng);

}  // namespace vsynth
