// Voices: Red (lead "la la"), Gizmet (bass "doo doo"), Barkel (choir "aah"), Zestor (scat
// "ba-da-ba"), Daybo (falsetto "ooh"). All sung by the formant singer on the chord tones.
#include <array>
#include <vector>

#include "bus_effects.h"
#include "daybo_lines.h"
#include "identities.h"
#include "singer.h"

namespace vsynth {
namespace {

using Line = std::vector<Syllable>;

// As the callers count four chords, c must be 0 to 3; nothing checks it.
const Chord& chord(Mood mood, int c) { return progression(mood)[static_cast<std::size_t>(c)]; }

// The fields are beat, length in beats, MIDI note and syllable, with optional velocity and slide
// in semitones after them. The line stops at beat 7.5, which leaves half a beat of rest before it
// repeats.
const Line kRedCute1{{0, 1, 67, "la"},  {1, .5, 64, "la"},  {1.5, .5, 67, "la"}, {2, .5, 71, "la"},
                     {2.5, .5, 74, "li"}, {3, 1, 71, "la"},  {4, 1, 72, "la"},   {5, .5, 69, "la"},
                     {5.5, .5, 72, "la"}, {6, 1.5, 69, "la"}};
const Line kRedCute2{{0, .5, 76, "la"}, {.5, .5, 74, "la"}, {1, 1, 72, "la"},  {2, .5, 74, "la"},
                     {2.5, .5, 71, "li"}, {3, 1, 67, "la"}, {4, .5, 69, "la"}, {4.5, .5, 72, "la"},
                     {5, 1, 76, "la"},  {6, .5, 77, "la"},  {6.5, .5, 76, "la"}, {7, .9, 72, "la"}};
const Line kRedDark1{{0, 1.5, 69, "la"}, {1.5, .5, 64, "la"}, {2, 1, 65, "la"},  {3, 1, 69, "la"},
                     {4, .5, 62, "la"},  {4.5, .5, 65, "la"}, {5, 1, 69, "la"},  {6, 1, 68, "la"},
                     {7, .5, 65, "la"},  {7.5, .45, 64, "la"}};
// The closing note sags by half a semitone, from 64 to 63.5, over its length.
const Line kRedDark2{{0, 1, 72, "la"},  {1, .5, 71, "la"},  {1.5, .5, 69, "la"}, {2, .5, 69, "la"},
                     {2.5, .5, 70, "la"}, {3, 1, 69, "la"}, {4, 1, 65, "lu"},    {5, 1, 62, "lu"},
                     {6, 1.9, 64, "la", 1.0, -0.5}};

// The result refers to one of the arguments, so these must be lasting objects and not temporaries.
// Anything but variation 1 takes the second line.
const Line& pick(Mood mood, int variation, const Line& c1, const Line& c2, const Line& d1, const Line& d2) {
  if (mood == Mood::Cute) return variation == 1 ? c1 : c2;
  return variation == 1 ? d1 : d2;
}

// A rhythm cell for one chord: offset in beats, length, syllable, which chord tone (3 = octave).
struct Cell {
  double offset, beats;
  const char* text;
  // Values 0 to 2 index the chord's tones without a check.
  int tone;
};

// Repeats the rhythm cells once per chord and turns them into syllables. For the third chord, c =
// 2, a cell at offset 0.75 lands on beat 4.75. An empty cell list gives an empty line.
Line fromCells(Mood mood, const std::vector<Cell>& cells, int transpose) {
  Line line;
  for (int c = 0; c < 4; ++c) {
    const auto& ch = chord(mood, c);
    for (const auto& cell : cells) {
      // Tone 3 has no entry in tones, so it must be caught before the lookup; it is tone 0 plus
      // 12.
      const int midi = cell.tone == 3 ? ch.tones[0] + 12 : ch.tones[static_cast<std::size_t>(cell.tone)];
      line.push_back({c * 2.0 + cell.offset, cell.beats, static_cast<double>(midi + transpose), cell.text});
    }
  }
  return line;
}

}  // namespace

void renderRed(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  const bool dark = mood == Mood::Dark;
  VoiceType voice{1.17, 4500.0, 0.06, 0.25, 5.5, 0.0, 0.0, 0.0, 0.0, false};
  // The braces replace the whole voice, not single fields, so values from the line above do not
  // carry over.
  if (dark) voice = {1.08, 2200.0, 0.16, 0.45, 4.5, 0.0, 0.0, 0.1, 0.0, false};
  sing(buf, voice, pick(mood, variation, kRedCute1, kRedCute2, kRedDark1, kRedDark2), rng);
  if (dark) {
    // A second, out-of-tune ghost an octave down.
    VoiceType ghost = voice;
    ghost.formantScale = 0.95;
    // -1185 cents, which is 15 cents short of a full octave down. That small offset is what makes
    // the ghost sound out of tune against the lead.
    ghost.detuneCents = -1200.0 + 15.0;
    ghost.breath = 0.3;
    // The ghost gets its own buffer, with the same length and loop setting, so that it can be
    // turned down to 0.35 without touching the lead already in buf.
    RenderBuffer under(buf.frames(), buf.isLoop());
    sing(under, ghost, pick(mood, variation, kRedCute1, kRedCute2, kRedDark1, kRedDark2), rng);
    // Must come before the echo and reverb, so that both voices share them.
    buf.mix(under, 0.35);
  }
  applyEcho(buf, beatsToSeconds(0.75), 0.25, dark ? 0.3 : 0.15);
  applyReverb(buf, {dark ? 0.35 : 0.2, dark ? 0.87 : 0.75, 0.45, 16.0});
}

void renderGizmet(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  const bool dark = mood == Mood::Dark;
  Line line;
  for (int c = 0; c < 4; ++c) {
    const double b = c * 2.0;
    // The chord root an octave up; r + 7 below is the fifth above it. It is a double because the
    // syllable braces would reject a narrowing from int.
    const double r = chord(mood, c).root + 12;
    if (!dark && variation == 1) {
      line.insert(line.end(), {{b, .6, r, "doo"}, {b + .75, .2, r, "doo"}, {b + 1, .45, r + 7, "doo"},
                               {b + 1.5, .4, r, "doo"}});
    } else if (!dark) {
      line.insert(line.end(), {{b, .45, r, "doo"}, {b + .5, .2, r + 7, "bi"}, {b + .75, .6, r + 7, "doo"},
                               {b + 1.5, .4, r, "bah"}});
    } else if (variation == 1) {
      // The short "dum" ends at b + 1.95 and leads into the next chord.
      line.insert(line.end(), {{b, 1.5, r, "doom"}, {b + 1.75, .2, r, "dum"}});
    } else {
      // The fifth slides down a semitone while it is held, to r + 6.
      line.insert(line.end(), {{b, .4, r, "dum"}, {b + .5, .4, r, "dum"}, {b + 1, .9, r + 7, "doom", 1.0, -1.0}});
    }
  }
  VoiceType voice{0.95, 1800.0, 0.04, 0.1, 5.0, 0.0, 0.0, 0.0, 0.0, false};
  if (dark) voice = {0.84, 1400.0, 0.08, 0.15, 4.0, 0.0, 0.0, 0.3, 0.0, false};
  sing(buf, voice, line, rng);
  if (dark) applyDrive(buf, 1.5);
  applyReverb(buf, {dark ? 0.2 : 0.1, 0.7, 0.5, 10.0});
  // Runs last, so it also removes what the drive and the reverb leave below 35 Hz.
  applyHighPass(buf, 35.0);
}

void renderBarkel(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  const bool dark = mood == Mood::Dark;
  // Six singers: two on each chord tone, with their own timbre, tuning and place on the stage.
  constexpr std::array<double, 6> kScale{1.0, 1.08, 1.12, 1.17, 1.05, 1.2};
  constexpr std::array<double, 6> kPan{-0.6, 0.5, -0.2, 0.7, 0.15, -0.45};
  for (std::size_t singer = 0; singer < 6; ++singer) {
    // Singers 0 and 3 share tone 0, 1 and 4 share tone 1, 2 and 5 share tone 2.
    const std::size_t tone = singer % 3;
    // The first three singers are tuned flat and the last three sharp, so the two on one tone are
    // 14 cents apart in the cute set and 28 in the dark one. Their vibrato rates also differ, by 3
    // * 0.15 = 0.45 before the singer's random spread. Together this makes a pair sound like two
    // people and not one louder voice.
    VoiceType v{kScale[singer], 3500.0, 0.08, dark ? 0.35 : 0.22, (dark ? 4.2 : 5.2) + 0.15 * static_cast<double>(singer),
                (singer < 3 ? -1.0 : 1.0) * (dark ? 14.0 : 7.0), kPan[singer], dark ? 0.06 : 0.0, 0.0, false};
    Line line;
    for (int c = 0; c < 4; ++c) {
      const double b = c * 2.0;
      const double midi = chord(mood, c).tones[tone];
      if (!dark && variation == 1) {
        line.push_back({b, 1.9, midi, "aah", 0.8});
      } else if (!dark) {
        line.push_back({b, .9, midi, "aah", 0.8});
        line.push_back({b + 1.0, .4, midi, "ah", 0.6});
        line.push_back({b + 1.5, .45, midi, "ooh", 0.6});
      } else if (variation == 1) {
        // Each chord sinks by 0.3 of a semitone while it is held, and the next one starts in tune
        // again.
        line.push_back({b, 1.95, midi, "ooh", 0.8, -0.3});
      } else {
        line.push_back({b, 1.9, midi, "aam", 0.8});
      }
    }
    sing(buf, v, line, rng);
  }
  applyReverb(buf, {dark ? 0.45 : 0.3, dark ? 0.9 : 0.82, 0.4, 24.0});
}

void renderZestor(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  const bool dark = mood == Mood::Dark;
  // Offsets count from the start of a chord and must stay within its two beats, or a cell would
  // run into the next chord's copy.
  static const std::vector<Cell> kCute1{{0, .2, "ba", 2},  {.25, .2, "da", 1}, {.5, .4, "ba", 2},
                                        {1, .2, "da", 0},  {1.25, .2, "ba", 1}, {1.5, .35, "dap", 2}};
  static const std::vector<Cell> kCute2{{0, .4, "doo", 0}, {.5, .2, "bi", 1},  {.75, .2, "doo", 2},
                                        {1, .4, "bah", 3}, {1.5, .2, "da", 2}, {1.75, .2, "ba", 1}};
  static const std::vector<Cell> kDark1{{0, .4, "dum", 0}, {.75, .2, "da", 1}, {1, .4, "dum", 2},
                                        {1.5, .4, "ba", 1}};
  static const std::vector<Cell> kDark2{{0, .2, "da", 2},   {.25, .2, "da", 1}, {.5, .4, "dum", 0},
                                        {1.25, .2, "ba", 1}, {1.5, .45, "doom", 0}};
  const auto& cells = dark ? (variation == 1 ? kDark1 : kDark2) : (variation == 1 ? kCute1 : kCute2);
  VoiceType voice{1.05, 4500.0, 0.05, 0.08, 5.5, 0.0, 0.1, 0.0, 0.0, false};
  if (dark) voice = {0.92, 2000.0, 0.1, 0.15, 4.5, 0.0, 0.1, 0.25, 0.0, false};
  // The dark set is sung an octave lower by moving the notes, while the voice type changes the
  // timbre.
  sing(buf, voice, fromCells(mood, cells, dark ? -12 : 0), rng);
  // Crush comes before the reverb, so the tail itself stays smooth.
  if (dark) applyCrush(buf, 3, 9, 0.3);
  applyReverb(buf, {dark ? 0.25 : 0.12, 0.75, 0.5, 10.0});
}

void renderDaybo(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  const bool dark = mood == Mood::Dark;
  VoiceType voice{1.25, 2800.0, 0.15, 0.3, 5.6, 0.0, -0.1, 0.0, 0.0, false};
  if (dark) voice = {1.2, 1700.0, 0.35, 0.4, 4.0, 10.0, -0.1, 0.05, 0.0, false};
  const auto& line = pick(mood, variation, kDayboCute1, kDayboCute2, kDayboDark1, kDayboDark2);
  sing(buf, voice, line, rng);
  // Repeats come 1.5 beats apart, so the echo of a note on a chord's first beat still falls within
  // that two-beat chord.
  applyEcho(buf, beatsToSeconds(1.5), dark ? 0.45 : 0.3, dark ? 0.35 : 0.2);
  applyReverb(buf, {dark ? 0.5 : 0.3, dark ? 0.9 : 0.82, 0.4, 22.0});
}

}  // namespace vsynth
