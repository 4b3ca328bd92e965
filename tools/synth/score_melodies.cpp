// Melodies: Yellow (lead synth), Lime (arpeggio), Pink (bells), White (breathy flute).
#include <array>
#include <vector>

#include "bus_effects.h"
#include "identities.h"
#include "tonal.h"

namespace vsynth {
namespace {

// One note: start and length in beats, pitch as a MIDI number. renderYellow compares a note with
// the one before it, so its lines must stay in beat order.
struct Phrase {
  double beat, beats, midi;
};

// Melody lines: the cute ones in C major around C5, the dark ones in A minor with the flat
// second (B flat) of the Phrygian mode, a fifth or so lower.
const std::vector<Phrase> kYellowCute1{{0, .5, 79},  {.5, .5, 76},  {1, .5, 79},    {1.5, .5, 84},
                                       {2, .75, 83}, {2.75, .25, 81}, {3, 1, 79},   {4, .5, 76},
                                       {4.5, .5, 81}, {5, .5, 84},  {5.5, .5, 83},  {6, 1, 81},
                                       {7, .5, 79}};
// No rests before the last note: each note ends where the next begins, so in renderYellow every
// note after the first slides in from its predecessor.
const std::vector<Phrase> kYellowCute2{{0, .5, 76},   {.5, .5, 79},    {1, .75, 84},  {1.75, .25, 86},
                                       {2, .5, 86},   {2.5, .5, 83},   {3, 1, 79},    {4, .5, 81},
                                       {4.5, .25, 79}, {4.75, .25, 76}, {5, .5, 72},  {5.5, .5, 76},
                                       {6, .5, 77},   {6.5, .5, 76},   {7, .5, 74},   {7.5, .45, 72}};
const std::vector<Phrase> kYellowDark1{{0, 1, 69},  {1, .5, 72},  {1.5, .5, 70}, {2, 1.5, 69}, {3.5, .5, 65},
                                       {4, .5, 74}, {4.5, .5, 72}, {5, 1, 69},   {6, 1, 68},   {7, .5, 65},
                                       {7.5, .45, 64}};
// The last three notes, 71, 68 and 64, spell a falling E major chord, whose G sharp pulls back to
// A minor when the line starts over.
const std::vector<Phrase> kYellowDark2{{0, .5, 76},   {.5, .5, 77},   {1, 1, 76}, {2, .5, 72}, {2.5, .5, 70},
                                       {3, 1, 69},    {4, .75, 65},   {4.75, .25, 69}, {5, 1, 74},
                                       {6, .5, 71},   {6.5, .5, 68},  {7, .95, 64}};

// Bell notes last a full beat but start 0.5 or 0.75 beats apart, so neighbours ring into each
// other. The last one starts at 7.5 and runs to 8.5, past the eight beats.
const std::vector<Phrase> kPinkCute1{{0, 1, 84},  {.75, 1, 79}, {1.5, 1, 88}, {2, 1, 86},   {2.75, 1, 83},
                                     {3.5, 1, 79}, {4, 1, 88},  {4.75, 1, 84}, {5.5, 1, 81}, {6, 1, 84},
                                     {6.75, 1, 81}, {7.5, 1, 77}};
const std::vector<Phrase> kPinkCute2{{0, 1, 91}, {.5, 1, 88}, {1, 1, 84}, {2, 1, 86}, {2.5, 1, 91},
                                     {3, 1, 91}, {4, 1, 88}, {4.5, 1, 93}, {5, 1, 88}, {6, 1, 89},
                                     {6.5, 1, 88}, {7, 1, 86}, {7.5, 1, 84}};
const std::vector<Phrase> kPinkDark1{{0, 1, 76}, {1, 1, 81}, {1.5, 1, 82}, {2, 1, 81}, {3, 1, 77},
                                     {4, 1, 74}, {5, 1, 77}, {5.5, 1, 81}, {6, 1, 80}, {7, 1, 77}};
const std::vector<Phrase> kPinkDark2{{0, 1, 88}, {.5, 1, 82}, {2, 1, 84}, {2.5, 1, 81}, {4, 1, 86},
                                     {4.5, 1, 81}, {6, 1, 83}, {6.5, 1, 80}, {7, 1, 76}, {7.5, 1, 77}};

const std::vector<Phrase> kWhiteCute1{{0, 1.5, 72}, {1.5, .5, 74}, {2, 1.5, 74}, {3.5, .5, 71},
                                      {4, 1.5, 72}, {5.5, .5, 76}, {6, 1.8, 77}};
// The note at beat 6 ends at 7.4, leaving a short breath before the pickup at 7.5.
const std::vector<Phrase> kWhiteCute2{{0, 1, 79}, {1, 1, 76}, {2, 1.5, 74}, {3.5, .5, 79},
                                      {4, 1, 76}, {5, 1, 72}, {6, 1.4, 72}, {7.5, .4, 71}};
const std::vector<Phrase> kWhiteDark1{{0, 2, 64}, {2, 1.5, 65}, {3.5, .5, 64}, {4, 2, 62},
                                      {6, 1.5, 64}, {7.5, .45, 65}};
const std::vector<Phrase> kWhiteDark2{{0, 1, 69}, {1, 1, 70}, {2, 2, 69}, {4, 1, 65},
                                      {5, 1, 62}, {6, 1.9, 59}};

// Returns a reference to one of its arguments, so the lines passed in must outlive the result, as
// the tables above do. A variation other than 1 selects the second line of the mood.
const std::vector<Phrase>& pick(Mood mood, int variation, const std::vector<Phrase>& c1,
                                const std::vector<Phrase>& c2, const std::vector<Phrase>& d1,
                                const std::vector<Phrase>& d2) {
  if (mood == Mood::Cute) return variation == 1 ? c1 : c2;
  return variation == 1 ? d1 : d2;
}

}  // namespace

void renderYellow(RenderBuffer& buf, Mood mood, int variation, Rng& /*rng*/) {
  const bool dark = mood == Mood::Dark;
  const auto& line = pick(mood, variation, kYellowCute1, kYellowCute2, kYellowDark1, kYellowDark2);
  // An end of -1 keeps the first note from sliding: at beat 0 the distance is 0 - (-1) = 1, well
  // over the 0.01 limit, so from becomes 0.0.
  double previous = 0.0, previousEnd = -1.0;
  for (const auto& p : line) {
    // Notes that follow each other without a gap slide into one another.
    const double from = p.beat - previousEnd < 0.01 ? previous : 0.0;
    lead(buf, {p.beat, p.beats * 0.95, p.midi, 0.85, 0.0}, {from, dark});
    previous = p.midi;
    // The written length is stored, not the 95 percent that is played. With the shortened one, a
    // half-beat note would seem to end at 0.475 and the next at 0.5 would no longer count as
    // joined.
    previousEnd = p.beat + p.beats;
  }
  applyEcho(buf, beatsToSeconds(0.75), dark ? 0.4 : 0.3, dark ? 0.35 : 0.25);
  applyReverb(buf, {dark ? 0.3 : 0.18, dark ? 0.86 : 0.72, 0.45, 14.0});
}

void renderLime(RenderBuffer& buf, Mood mood, int variation, Rng& /*rng*/) {
  const bool dark = mood == Mood::Dark;
  const auto& chords = progression(mood);
  // 32 quarter-beat steps make eight beats, eight steps to a chord: step 7 still belongs to chord
  // 0, step 8 starts chord 1.
  for (int step = 0; step < 32; ++step) {
    const double beat = step * 0.25;
    const auto& ch = chords[static_cast<std::size_t>(step / 8)];
    // The fourth entry is tone 0 an octave up, so that positions 0 to 3 form a climb over a whole
    // octave.
    const std::array<int, 4> tones{ch.tones[0], ch.tones[1], ch.tones[2], ch.tones[0] + 12};
    int pos;
    if (variation == 1) {
      pos = step % 4;  // up, up, up
    } else {
      // Starts at the top, falls to tone 0, climbs back and then steps down once, so that the next
      // chord can begin at the top again without repeating position 3.
      static constexpr std::array<int, 8> kUpDown{3, 2, 1, 0, 1, 2, 3, 2};
      pos = kUpDown[static_cast<std::size_t>(step % 8)];
    }
    // Both sets sit an octave above the chords; the dark one is darker in tone, not in register,
    // so it stays out of the chord band.
    int midi = tones[static_cast<std::size_t>(pos)] + 12;
    // Applies to the second beat of each chord: in step 4, position 1 becomes tones[1] + 24.
    if (variation == 2 && step % 8 >= 4 && !dark) midi += 12;  // the answer leaps an octave
    // Replaces the pattern's note and does not add to it: one semitone above tone 0 in the
    // arpeggio's octave, on the last step before the chord changes.
    if (dark && variation == 2 && step % 8 == 7) midi = ch.tones[0] + 13;  // a flat-second sting
    // Whole beats are accented; the three steps between them are softer.
    const double accent = step % 4 == 0 ? 1.0 : 0.7;
    const double pan = (step % 2 == 0 ? -0.35 : 0.35);
    arpPluck(buf, {beat, 0.18, static_cast<double>(midi), accent, pan}, dark);
  }
  applyEcho(buf, beatsToSeconds(0.75), dark ? 0.4 : 0.3, dark ? 0.3 : 0.22);
  applyReverb(buf, {dark ? 0.28 : 0.15, dark ? 0.85 : 0.7, 0.45, 10.0});
}

void renderPink(RenderBuffer& buf, Mood mood, int variation, Rng& /*rng*/) {
  const bool dark = mood == Mood::Dark;
  const auto& line = pick(mood, variation, kPinkCute1, kPinkCute2, kPinkDark1, kPinkDark2);
  // Bells alternate sides by their order in the line, not by beat, so adding a note to a line
  // flips the side of those after it.
  bool left = true;
  for (const auto& p : line) {
    bell(buf, {p.beat, p.beats, p.midi, 0.8, left ? -0.3 : 0.3}, dark);
    left = !left;
  }
  applyReverb(buf, {dark ? 0.4 : 0.25, dark ? 0.88 : 0.78, 0.4, 18.0});
}

void renderWhite(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  const bool dark = mood == Mood::Dark;
  const auto& line = pick(mood, variation, kWhiteCute1, kWhiteCute2, kWhiteDark1, kWhiteDark2);
  // Notes sound for 92 percent of their length, which separates them: 1.5 beats become 1.38.
  for (const auto& p : line) flute(buf, {p.beat, p.beats * 0.92, p.midi, 0.85, 0.1}, dark, rng);
  applyReverb(buf, {dark ? 0.4 : 0.25, dark ? 0.88 : 0.8, 0.45, 20.0});
}

}  // namespace vsynth
