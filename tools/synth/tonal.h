#pragma once
// Pitched instruments: basses, chord instruments and melody instruments. Each call adds one note.
// `dark` switches an instrument to its horror colour: detuned, lower, rougher.
#include "dsp.h"
#include "note.h"
#include "render_buffer.h"

namespace vsynth {

void subBass(RenderBuffer& buf, const Note& note, bool dark);
void pluckBass(RenderBuffer& buf, const Note& note, bool dark);

struct PadStyle {
  int voices = 3;             // detuned saws per note
  double detuneCents = 9.0;   // spread of those saws
  double cutoff = 1400.0;     // low-pass of the pad
  double attack = 0.25, release = 0.5;
  double noise = 0.0;         // breath/grit mixed into the pad
  double swell = 0.0;         // 0: steady; 1: grows through the note like a reversed sound
};
void pad(RenderBuffer& buf, const Note& note, const PadStyle& style, Rng& rng);

void electricPiano(RenderBuffer& buf, const Note& note, bool dark);
void guitar(RenderBuffer& buf, const Note& note, bool dark, Rng& rng);

struct LeadStyle {
  double glideFrom = 0.0;  // previous pitch to slide from; 0 for none
  bool dark = false;
};
void lead(RenderBuffer& buf, const Note& note, const LeadStyle& style);
void arpPluck(RenderBuffer& buf, const Note& note, bool dark);
void bell(RenderBuffer& buf, const Note& note, bool dark);
void flute(RenderBuffer& buf, const Note& note, bool dark, Rng& rng);

}  // namespace vsynth
