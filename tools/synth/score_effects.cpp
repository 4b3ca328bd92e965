// Effects: Siver (sweeps and risers), Black (a whispering drone; in the dark set, the evil voice).
#include <vector>

#include "bus_effects.h"
#include "fx.h"
#include "identities.h"
#include "singer.h"

namespace vsynth {

void renderSiver(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  if (mood == Mood::Cute) {
    if (variation == 1) {
      noiseSweep(buf, {0.0, 2.0, 6000.0, 500.0, 2.0, 0.8, 0.6, -0.6, false}, rng);  // whoosh down
      noiseSweep(buf, {4.0, 4.0, 300.0, 9000.0, 2.5, 0.8, -0.6, 0.6, true}, rng);   // riser
      // Climbs two octaves, from 60 to 84, over the same four beats as the noise riser, so both
      // peak at beat 8, where the pattern ends.
      toneGlide(buf, 4.0, 4.0, 60.0, 84.0, 0.25, 0.0, false, true);
      // Comparing doubles with == works here because 2.25 is exact in binary and both sides are
      // the same literal.
      for (double b : {1.0, 1.5, 2.25, 3.0}) sparkle(buf, b, b == 2.25 ? 100.0 : 96.0, 0.3, b < 2 ? 0.5 : -0.5);
    } else {
      for (double b : {0.5, 1.5, 2.5, 3.5}) zap(buf, b, 2400.0, 220.0, 0.16, 0.5, b < 2 ? -0.4 : 0.4);
      const double notes[] = {84, 88, 91, 96, 91, 88, 84, 79};
      // Eight quarter-beat steps cover beats 4 to 6, while the pan moves from -0.6 to -0.6 + 0.15
      // * 7 = 0.45. The sweep below takes over at beat 6.
      for (int k = 0; k < 8; ++k) sparkle(buf, 4.0 + k * 0.25, notes[k], 0.35, -0.6 + 0.15 * k);
      noiseSweep(buf, {6.0, 2.0, 800.0, 6000.0, 3.0, 0.7, 0.6, -0.6, true}, rng);
    }
    applyEcho(buf, beatsToSeconds(0.5), 0.35, 0.25);
    applyReverb(buf, {0.3, 0.85, 0.4, 20.0});
    return;
  }
  if (variation == 1) {
    // Reversed swells: noise and a detuned tone that grow into each bar line.
    noiseSweep(buf, {0.0, 4.0, 200.0, 3000.0, 1.0, 0.9, -0.5, 0.5, true}, rng);
    noiseSweep(buf, {4.0, 4.0, 200.0, 3500.0, 1.0, 0.9, 0.5, -0.5, true}, rng);
    toneGlide(buf, 0.0, 4.0, 45.0, 57.0, 0.35, -0.2, true, true);
    // Repeats the first swell a semitone lower and on the other side.
    toneGlide(buf, 4.0, 4.0, 44.0, 56.0, 0.35, 0.2, true, true);
  } else {
    // A sagging siren and metal scrapes.
    toneGlide(buf, 0.0, 4.0, 81.0, 69.0, 0.3, -0.3, true, false);
    toneGlide(buf, 4.0, 4.0, 80.0, 68.0, 0.3, 0.3, true, false);
    // Each scrape falls halfway through one of the two four-beat siren notes.
    for (double b : {2.0, 6.0}) noiseSweep(buf, {b, 1.0, 5000.0, 1500.0, 8.0, 1.0, 0.4, -0.4, false}, rng);
    noiseSweep(buf, {0.0, 8.0, 120.0, 600.0, 0.8, 0.5, 0.0, 0.0, false}, rng);  // rumble
  }
  applyCrush(buf, 2, 9, 0.3);
  applyReverb(buf, {0.45, 0.9, 0.35, 30.0});
}

void renderBlack(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  // The last field selects the whisper path in the singer, which uses filtered noise in place of
  // the pitched pulse. The note number 60 in the whispered syllables therefore has no effect on
  // the sound.
  VoiceType whisper{1.1, 2600.0, 0.0, 0.0, 5.0, 0.0, -0.4, 0.0, 0.0, true};
  VoiceType whisperRight = whisper;
  whisperRight.pan = 0.4;
  if (mood == Mood::Cute) {
    loopDrone(buf, variation == 1 ? std::vector<double>{48, 55} : std::vector<double>{48, 55, 60}, 0.5, 700.0,
              false, rng);
    // The left and right lists are timed to answer each other: in variation 1 the left speaks at
    // beats 0 and 4, the right at 2.5 and 6.5.
    const std::vector<Syllable> left1{{0, 1, 60, "shh"}, {4, 1, 60, "shh"}};
    const std::vector<Syllable> right1{{2.5, .5, 60, "ha"}, {6.5, .8, 60, "hoo"}};
    const std::vector<Syllable> left2{{0, .5, 60, "hee"}, {1, .5, 60, "hee"}, {4.5, 1, 60, "soo"}};
    const std::vector<Syllable> right2{{2, 1.5, 60, "shh"}, {6, .5, 60, "ha"}, {7, .5, 60, "ha"}};
    sing(buf, whisper, variation == 1 ? left1 : left2, rng);
    sing(buf, whisperRight, variation == 1 ? right1 : right2, rng);
    applyReverb(buf, {0.35, 0.85, 0.4, 20.0});
    return;
  }
  // The evil voice: a huge throat, a rasping pulse, ring-modulated, over a detuned low drone.
  loopDrone(buf, {33, 40}, 0.6, 420.0, true, rng);
  VoiceType evil{0.72, 1500.0, 0.1, 0.2, 3.5, 0.0, 0.0, 0.5, 30.0, false};
  std::vector<Syllable> voice, whispers;
  if (variation == 1) {
    // Three short laughs step down by semitones, then the long one starts at 41 and slides three
    // semitones to 38.
    voice = {{0, .3, 45, "ha", 1.0, -1.0}, {.5, .3, 44, "ha", 1.0, -1.0}, {1, .3, 43, "ha", 1.0, -1.0},
             {1.5, 1.2, 41, "haa", 1.0, -3.0}, {5, 2.5, 45, "ooh", 1.0, -2.0}};
    // Falls into the rest between the laugh, which ends at beat 2.7, and the "ooh" at beat 5.
    whispers = {{3.5, 1, 60, "shh"}};
  } else {
    voice = {{0, 2, 40, "hmm", 0.8}, {4, 2.5, 45, "aah", 1.0, -5.0}, {7, .25, 47, "ha"}, {7.5, .25, 46, "ha"}};
    whispers = {{2.5, 1, 60, "shh"}, {6.5, .5, 60, "sii"}};
  }
  sing(buf, evil, voice, rng);
  sing(buf, whisper, whispers, rng);
  // Drive acts on the finished sum, so drone, voice and whispers distort together; changing the
  // level of one changes the grit on the others.
  applyDrive(buf, 1.7);
  applyReverb(buf, {0.4, 0.9, 0.35, 30.0});
}

}  // namespace vsynth
