// Beats: Orange (kick and snare), Brown (beatbox), Grey (hats and percussion), Tan (claps, shaker).
#include <initializer_list>

#include "bus_effects.h"
#include "drums.h"
#include "fx.h"
#include "identities.h"

namespace vsynth {
namespace {

const KickStyle kCuteKick{150.0, 55.0, 0.03, 0.4, 0.2, 1.3};
const KickStyle kDarkKick{125.0, 42.0, 0.05, 0.65, 0.35, 2.6};
const SnareStyle kCuteSnare{200.0, 0.10, 0.18, 4200.0, 0.45};
const SnareStyle kDarkSnare{165.0, 0.16, 0.40, 2800.0, 0.35};

}  // namespace

void renderOrange(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  if (mood == Mood::Cute) {
    if (variation == 1) {
      for (double b : {0.0, 1.5, 2.0, 4.0, 5.5, 6.0}) kick(buf, b, kCuteKick, 1.0, rng);
      for (double b : {1.0, 3.0, 5.0, 7.0}) snare(buf, b, kCuteSnare, 0.8, 0.05, rng);
      for (double b : {3.75, 7.75}) snare(buf, b, kCuteSnare, 0.25, 0.05, rng);  // ghost notes
    } else {
      // The answer: a busier kick and a snare fill that rolls into the next loop.
      for (double b : {0.0, 0.75, 2.0, 2.5, 4.0, 5.5, 6.0}) kick(buf, b, kCuteKick, 1.0, rng);
      for (double b : {1.0, 3.0, 5.0}) snare(buf, b, kCuteSnare, 0.8, 0.05, rng);
      double vel = 0.4;
      for (double b : {7.0, 7.25, 7.5, 7.75}) snare(buf, b, kCuteSnare, vel += 0.12, 0.05, rng);
      tonalPerc(buf, 6.5, 210.0, 0.6, 0.25, 0.3, 0.6, -0.3, rng);
      tonalPerc(buf, 6.75, 160.0, 0.6, 0.3, 0.3, 0.6, 0.3, rng);
    }
    applyReverb(buf, {0.12, 0.6, 0.5, 8.0});
    return;
  }
  if (variation == 1) {
    // Half time: a heavy, saturated kick and a slow, washed-out snare on 3.
    for (double b : {0.0, 0.75, 3.5, 4.0, 4.75}) kick(buf, b, kDarkKick, 1.0, rng);
    for (double b : {2.0, 6.0}) snare(buf, b, kDarkSnare, 0.9, 0.0, rng);
  } else {
    for (double b : {0.0, 0.5, 1.75, 3.5, 4.0, 4.5, 5.75, 7.0, 7.5}) kick(buf, b, kDarkKick, 0.95, rng);
    for (double b : {2.0, 6.0}) snare(buf, b, kDarkSnare, 0.9, 0.0, rng);
    snare(buf, 6.75, kDarkSnare, 0.35, 0.0, rng);
    noiseSweep(buf, {6.0, 2.0, 300.0, 3000.0, 1.5, 0.25, 0.0, 0.0, true}, rng);  // reverse swell
  }
  applyCrush(buf, 3, 10, 0.35);
  applyReverb(buf, {0.22, 0.82, 0.4, 20.0});
}

void renderBrown(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  const bool cute = mood == Mood::Cute;
  const double throat = cute ? 1.0 : 0.72;
  if (cute && variation == 1) {
    for (double b : {0.0, 1.75, 2.5, 4.0, 5.75, 6.5}) mouthKick(buf, b, 1.0, throat, rng);
    for (double b : {1.0, 3.0, 5.0, 7.0}) mouthSnare(buf, b, 0.8, throat, rng);
    for (double b : {0.5, 1.5, 2.0, 3.5, 4.5, 5.5, 6.0, 7.5}) mouthHat(buf, b, 0.5, 0.03, 0.15, rng);
    mouthHat(buf, 3.5, 0.4, 0.18, 0.15, rng);  // a long "tsss" before the second bar
  } else if (cute) {
    for (double b : {0.0, 0.75, 2.0, 3.5, 4.0, 4.75, 6.0}) mouthKick(buf, b, 1.0, throat, rng);
    for (double b : {1.0, 3.0, 5.0, 7.0}) mouthSnare(buf, b, 0.8, throat, rng);
    mouthSnare(buf, 7.75, 0.35, throat, rng);
    for (int k = 0; k < 32; ++k) {
      const double b = k * 0.25;
      if (k % 2 == 1) mouthHat(buf, b, k % 4 == 3 ? 0.3 : 0.22, 0.02, 0.15, rng);
    }
    // Humming the roots, as beatboxers do between the hits.
    const auto& chords = progression(mood);
    for (int c = 0; c < 4; ++c) {
      mouthHum(buf, c * 2.0 + 0.5, 0.4, chords[static_cast<std::size_t>(c)].root + 12, 0.5, throat, rng);
    }
  } else if (variation == 1) {
    for (double b : {0.0, 0.75, 3.5, 4.0, 4.5}) mouthKick(buf, b, 1.0, throat, rng);
    for (double b : {2.0, 6.0}) mouthSnare(buf, b, 0.9, throat, rng);
    for (double b : {1.0, 1.5, 3.0, 5.0, 5.5, 7.0}) mouthHat(buf, b, 0.35, 0.05, -0.2, rng);
    mouthHum(buf, 4.0, 1.5, 33 + 12, 0.45, throat, rng);  // a low growl under the second bar
  } else {
    for (double b : {0.0, 0.5, 1.75, 3.5, 4.0, 5.5, 5.75}) mouthKick(buf, b, 1.0, throat, rng);
    for (double b : {2.0, 6.0, 7.5}) mouthSnare(buf, b, 0.9, throat, rng);
    for (double b : {1.0, 3.0, 3.25, 5.0, 7.0}) mouthHat(buf, b, 0.35, 0.08, -0.2, rng);
    mouthHum(buf, 0.0, 1.5, 33 + 12, 0.45, throat, rng);
    mouthHum(buf, 6.0, 1.0, 28 + 12, 0.45, throat, rng);
  }
  if (!cute) applyDrive(buf, 1.8);
  applyReverb(buf, {cute ? 0.08 : 0.2, cute ? 0.5 : 0.8, 0.5, 6.0});
  // The beatboxer's hits land with the drum kit's: opposite polarity keeps their first, loudest
  // half-cycles from stacking up on the master bus.
  for (auto& v : buf.left) v = -v;
  for (auto& v : buf.right) v = -v;
}

void renderGrey(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  if (mood == Mood::Cute) {
    if (variation == 1) {
      for (int k = 0; k < 16; ++k) {
        const double b = k * 0.5;
        if (b == 3.5 || b == 7.5) continue;
        hat(buf, b, 0.045, k % 2 == 1 ? 0.9 : 0.55, 0.3, 1.0, rng);
      }
      for (double b : {3.5, 7.5}) hat(buf, b, 0.32, 0.7, 0.3, 1.0, rng);
      for (double b : {1.75, 5.75}) hat(buf, b, 0.03, 0.3, 0.3, 1.0, rng);
      for (double b : {2.75, 6.75}) tonalPerc(buf, b, 820.0, 0.15, 0.06, 0.4, 0.5, -0.4, rng);
    } else {
      for (int k = 0; k < 32; ++k) {
        const double b = k * 0.25;
        if (b == 7.5) continue;
        const double vel = k % 4 == 2 ? 0.9 : (k % 2 == 0 ? 0.55 : 0.3);
        hat(buf, b, 0.035, vel, 0.3, 1.0, rng);
      }
      hat(buf, 7.5, 0.35, 0.75, 0.3, 1.0, rng);
      for (double b : {1.5, 3.25, 5.5, 7.0}) tonalPerc(buf, b, 930.0, 0.15, 0.06, 0.4, 0.55, -0.4, rng);
      for (double b : {3.5, 3.75}) cowbell(buf, b, 523.25, 783.99, 0.35, 0.45);  // C5 and G5
    }
    applyReverb(buf, {0.12, 0.6, 0.5, 8.0});
    return;
  }
  if (variation == 1) {
    // A slow, ticking clock and a dull ride.
    for (int k = 0; k < 8; ++k) hat(buf, k, 0.5, 0.7, 0.25, 0.7, rng);
    for (int k = 0; k < 32; ++k) {
      // E6, held there: falling from above, a tick this short is heard a semitone sharp.
      tonalPerc(buf, k * 0.25, 1318.51, 0.0, 0.025, 0.6, 0.15 + 0.25 * rng.unit(), -0.35, rng);
    }
  } else {
    for (int k = 0; k < 28; ++k) hat(buf, k * 0.25, 0.04, k % 2 == 0 ? 0.7 : 0.35, 0.25, 0.75, rng);
    for (int k = 0; k < 6; ++k) hat(buf, 7.0 + k / 6.0, 0.04, 0.4 + 0.08 * k, 0.25, 0.75, rng);  // stutter
    for (double b : {3.5, 7.5}) cowbell(buf, b, 329.63, 493.88, 0.5, -0.4);  // E4 and B4, over the E chord
    hat(buf, 1.5, 0.6, 0.5, -0.2, 0.7, rng);
  }
  applyCrush(buf, 2, 9, 0.4);
  applyReverb(buf, {0.25, 0.85, 0.35, 25.0});
}

void renderTan(RenderBuffer& buf, Mood mood, int variation, Rng& rng) {
  if (mood == Mood::Cute) {
    if (variation == 1) {
      for (int k = 0; k < 32; ++k) shaker(buf, k * 0.25, k % 2 == 0 ? 0.75 : 0.4, -0.35, rng);
      for (double b : {1.0, 3.0, 5.0, 7.0}) clap(buf, b, 0.9, 0.1, 1200.0, 0.12, rng);
    } else {
      // Straight, as every other loop is: a swung shaker flams against the hats.
      for (int k = 0; k < 16; ++k) shaker(buf, k * 0.5, 0.7, -0.35, rng);
      for (double b : {1.0, 3.0, 3.75, 5.0, 7.0, 7.5}) clap(buf, b, 0.9, 0.1, 1250.0, 0.12, rng);
      for (double b : {2.5, 6.5}) tonalPerc(buf, b, 2100.0, 0.2, 0.03, 0.8, 0.5, 0.4, rng);  // snaps
    }
    applyReverb(buf, {0.15, 0.65, 0.5, 8.0});
    return;
  }
  if (variation == 1) {
    for (int k = 0; k < 16; ++k) shaker(buf, k * 0.5, 0.45, -0.3, rng);
    for (double b : {2.0, 6.0}) {
      clap(buf, b, 1.0, 0.0, 900.0, 0.35, rng);
      noiseSweep(buf, {b - 1.0, 1.0, 500.0, 2500.0, 1.2, 0.35, 0.3, 0.0, true}, rng);
    }
  } else {
    for (int k = 0; k < 32; ++k) shaker(buf, k * 0.25, k % 4 == 0 ? 0.5 : 0.25, -0.3, rng);
    for (double b : {2.0, 5.5, 6.0, 7.75}) clap(buf, b, b == 2.0 || b == 6.0 ? 1.0 : 0.6, 0.0, 900.0, 0.3, rng);
  }
  applyCrush(buf, 4, 10, 0.3);
  applyReverb(buf, {0.3, 0.86, 0.35, 30.0});
}

}  // namespace vsynth
