/*
 * Sings syllables by formant synthesis: a spelling such as "doom" becomes an opening consonant, a
 * vowel and a closing consonant, each with a mouth shape. For every frame a source, either a
 * pitched pulse with breath or plain noise for whispers, runs through five resonators in series
 * that follow the moving mouth shape. Hiss for consonants is filtered separately and added
 * afterwards. The consonant is placed ahead of the beat so that the vowel starts on it. Syllables
 * share no filter state, but they draw from one random generator, so their order affects the
 * result.
 */
#include "singer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "music.h"

namespace vsynth {
namespace {

// Centre frequencies and bandwidths in Hz of the five resonances; entry k of both arrays belongs
// to the same resonator.
struct Formants {
  std::array<double, 5> hz;
  std::array<double, 5> bw;
};

// Adult male vowel resonances; a voice type scales them.
constexpr Formants kVowelA{{750, 1150, 2500, 3400, 4500}, {80, 100, 140, 250, 300}};
constexpr Formants kVowelE{{530, 1840, 2480, 3400, 4500}, {70, 100, 140, 250, 300}};
constexpr Formants kVowelI{{290, 2250, 3000, 3600, 4500}, {60, 100, 150, 250, 300}};
constexpr Formants kVowelO{{570, 860, 2400, 3300, 4500}, {70, 90, 130, 250, 300}};
constexpr Formants kVowelU{{320, 800, 2250, 3300, 4500}, {60, 80, 130, 250, 300}};
constexpr Formants kLateralL{{360, 1050, 2650, 3400, 4500}, {80, 120, 200, 250, 300}};
constexpr Formants kNasalM{{250, 1100, 2300, 3300, 4500}, {100, 200, 250, 300, 350}};
constexpr Formants kNasalN{{250, 1550, 2550, 3300, 4500}, {100, 200, 250, 300, 350}};
// The very low first resonance stands for a closed mouth. D and B differ mainly in the second one,
// 1700 against 800 Hz, and the glide from there into the vowel is what tells them apart.
constexpr Formants kStopD{{220, 1700, 2600, 3400, 4500}, {90, 120, 180, 250, 300}};
constexpr Formants kStopB{{220, 800, 2300, 3300, 4500}, {90, 120, 180, 250, 300}};

enum class Onset { None, L, M, N, D, B, T, H, Sh, S };
enum class Coda { None, M, N, P };

struct Parsed {
  Onset onset = Onset::None;
  Formants vowel = kVowelA;
  Coda coda = Coda::None;
  bool fricativeOnly = false;  // "shh", "sss": no vowel at all
};

// Reads the onset from the front, the vowel after it and the coda from the last letter: "dap"
// gives D, the A vowel and P. Text without a known onset or vowel falls back to a plain "a", also
// when empty.
Parsed parse(std::string_view text) {
  Parsed p;
  std::size_t i = 0;
  // Captures i by reference, so it tests from the current position, which has moved past the onset
  // by the time the vowel is read.
  auto starts = [&](std::string_view s) { return text.substr(i, s.size()) == s; };
  // Tested before the single letters, or "sh" would be taken for a plain S.
  if (starts("sh")) { p.onset = Onset::Sh; i = 2; }
  else if (!text.empty()) {
    switch (text[0]) {
      case 'l': p.onset = Onset::L; i = 1; break;
      case 'm': p.onset = Onset::M; i = 1; break;
      case 'n': p.onset = Onset::N; i = 1; break;
      case 'd': p.onset = Onset::D; i = 1; break;
      case 'b': p.onset = Onset::B; i = 1; break;
      case 't': p.onset = Onset::T; i = 1; break;
      case 'h': p.onset = Onset::H; i = 1; break;
      case 's': p.onset = Onset::S; i = 1; break;
      default: break;
    }
  }
  // Applies to "shh" but not to "sii" or "soo", which contain a vowel and go on below.
  if (text.find_first_of("aeiou", i) == std::string_view::npos && (p.onset == Onset::Sh || p.onset == Onset::S)) {
    p.fricativeOnly = true;
    return p;
  }
  // The double letters must be tested before the single ones, otherwise "doo" would be sung with
  // the O vowel.
  if (starts("oo") || starts("u")) p.vowel = kVowelU;
  else if (starts("ee") || starts("i")) p.vowel = kVowelI;
  else if (starts("o")) p.vowel = kVowelO;
  else if (starts("e")) p.vowel = kVowelE;
  else p.vowel = kVowelA;
  switch (text.empty() ? ' ' : text.back()) {
    case 'm': p.coda = Coda::M; break;
    case 'n': p.coda = Coda::N; break;
    case 'p': p.coda = Coda::P; break;
    default: break;
  }
  // Without this, "hmm" would get the default A vowel; here it hums on the M shape throughout.
  if (p.onset == Onset::H && text == "hmm") { p.vowel = kNasalM; p.coda = Coda::M; }
  return p;
}

// How long before the beat the consonant starts, so that the vowel lands on the beat.
double leadTime(Onset o) {
  switch (o) {
    case Onset::L: return 0.05;
    case Onset::M: case Onset::N: return 0.06;
    case Onset::D: return 0.04;
    case Onset::B: return 0.035;
    case Onset::T: return 0.03;
    case Onset::H: return 0.06;
    case Onset::Sh: return 0.10;
    case Onset::S: return 0.09;
    case Onset::None: return 0.0;
  }
  return 0.0;
}

// H, S, Sh and no onset have no shape of their own and use the vowel's. In that case the result
// refers to the argument, which must stay alive.
const Formants& onsetFormants(Onset o, const Formants& vowel) {
  switch (o) {
    case Onset::L: return kLateralL;
    case Onset::M: return kNasalM;
    case Onset::N: return kNasalN;
    case Onset::D: case Onset::T: return kStopD;
    case Onset::B: return kStopB;
    default: return vowel;
  }
}

Formants blend(const Formants& a, const Formants& b, double x) {
  Formants f{};
  for (std::size_t k = 0; k < 5; ++k) {
    f.hz[k] = a.hz[k] + (b.hz[k] - a.hz[k]) * x;
    f.bw[k] = a.bw[k] + (b.bw[k] - a.bw[k]) * x;
  }
  return f;
}

// S-curve from 0 to 1 that is flat at both ends. It clamps its input, so callers can pass a time
// ratio that is negative or beyond 1.
double smooth(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

// Seconds of fade-out added after the written length.
constexpr double kRelease = 0.08;

void singOne(RenderBuffer& buf, const VoiceType& v, const Syllable& s, Rng& rng) {
  const Parsed p = parse(s.text);
  const double lead = leadTime(p.onset);
  const double hold = beatsToSeconds(s.beats);
  const Formants& first = onsetFormants(p.onset, p.vowel);
  const Formants& codaShape = p.coda == Coda::N ? kNasalN : kNasalM;
  // A syllable on beat 0 with a consonant starts at a negative frame, so addPanned is handed
  // frames before the start of the buffer.
  const long start = beatToFrame(s.beat) - static_cast<long>(lead * kRate);
  const long frames = static_cast<long>((lead + hold + kRelease) * kRate);

  std::array<Resonator, 5> tract;
  Svf fricative;
  // The hiss filter is set once per syllable. The default also serves the burst of B and the pop
  // of a closing P.
  switch (p.onset) {
    case Onset::Sh: fricative.set(2700.0 * v.formantScale, 1.5); break;
    case Onset::S: fricative.set(6500.0, 1.2); break;
    case Onset::D: case Onset::T: fricative.set(3800.0 * v.formantScale, 1.0); break;
    default: fricative.set(1300.0 * v.formantScale, 0.9); break;
  }
  OnePole tilt1, tilt2, hissTone, jitter;
  tilt1.set(v.brightness);
  tilt2.set(v.brightness * 1.5);
  hissTone.set(5000.0);
  jitter.set(3.0);
  Osc glottis(rng.unit());
  const double vibPhase = rng.unit();
  const double vibRate = v.vibratoRate * rng.range(0.95, 1.05);
  double pulseGain = 1.0;
  double lastPhase = 0.0;
  double lipsPrevious = 0.0;

  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double tv = t - lead;  // time since the vowel started
    // One draw per frame feeds breath, aspiration, hiss and the pitch wander.
    const double noise = rng.bipolar();

    // Where the mouth is: onset shape, gliding into the vowel, closing into the coda.
    Formants f = p.vowel;
    double voiced = 1.0, aspirated = 0.0, hiss = 0.0;
    if (tv < 0.0) {
      f = first;
      // lead cannot be zero here: with no onset it is 0, and tv is then never negative.
      const double u = t / lead;
      switch (p.onset) {
        // Settles at 0.5, the level at which the vowel branch picks up these onsets, so the voice
        // does not jump on the beat.
        case Onset::L: case Onset::M: case Onset::N: voiced = 0.5 * smooth(u * 3.0); break;
        case Onset::D: case Onset::B:
          voiced = 0.08 * smooth(u * 4.0);  // the voice bar behind closed lips or tongue
          // The burst builds over the last 10 ms: 5 ms before the vowel a D has reached 0.45.
          if (lead - t < 0.010) hiss = (p.onset == Onset::D ? 0.9 : 0.4) * (1.0 - (lead - t) / 0.010);
          break;
        case Onset::T:
          voiced = 0.0;
          if (lead - t < 0.015) hiss = 0.9;
          break;
        case Onset::H: voiced = 0.0; aspirated = 0.6 * smooth(u * 2.0); break;
        case Onset::Sh: case Onset::S:
          voiced = 0.0;
          // Before a vowel the hiss swells and fades to zero. For "shh" it rises and stays at 0.7,
          // where the sustained part below continues.
          hiss = 0.7 * (p.fricativeOnly ? smooth(u * 2.0) : std::sin(kPi * u));
          break;
        case Onset::None: break;
      }
    } else {
      const double glide = smooth(tv / 0.06);
      f = blend(first, p.vowel, glide);
      switch (p.onset) {
        case Onset::None: voiced = smooth(tv / 0.03); break;
        case Onset::L: case Onset::M: case Onset::N: voiced = 0.5 + 0.5 * smooth(tv / 0.03); break;
        case Onset::H: voiced = smooth(tv / 0.02); aspirated = 0.6 * (1.0 - smooth(tv / 0.05)); break;
        case Onset::T: voiced = smooth(tv / 0.015); aspirated = 0.5 * (1.0 - smooth(tv / 0.02)); break;
        default: voiced = 0.3 + 0.7 * smooth(tv / 0.012); break;
      }
      // The coda is taken out of the end of the hold, so closing the mouth does not lengthen the
      // note.
      const double codaLength = p.coda == Coda::P ? 0.035 : 0.09;
      if (p.coda != Coda::None && tv > hold - codaLength) {
        const double c = smooth((tv - (hold - codaLength)) / codaLength);
        if (p.coda == Coda::P) {
          f = blend(f, kStopB, c);
          voiced *= 1.0 - c;
        } else {
          f = blend(f, codaShape, c);
          voiced *= 1.0 - 0.5 * c;
        }
      }
      if (tv > hold) {
        const double r = std::clamp((tv - hold) / kRelease, 0.0, 1.0);
        // The exponential alone would still be at about 0.018 when the frames run out; the factor
        // 1 - r takes it to exactly zero and avoids a click.
        const double fall = std::exp(-4.0 * r) * (1.0 - r);
        voiced *= p.coda == Coda::P ? 0.0 : fall;
        aspirated *= fall;
        if (p.coda == Coda::P && tv - hold < 0.008) hiss = 0.25;  // the lips pop open again
      }
    }
    // Replaces the levels set above, because the vowel branch would otherwise voice a syllable
    // that has no vowel.
    if (p.fricativeOnly && tv >= 0.0) {
      const double r = tv > hold ? std::clamp((tv - hold) / kRelease, 0.0, 1.0) : 0.0;
      hiss = 0.7 * (1.0 - r) * (1.0 - r);
      voiced = 0.0;
      aspirated = 0.0;
    }
    voiced *= s.vel;
    aspirated *= s.vel;
    hiss *= s.vel;

    // The resonators are retuned every eighth frame to save work. Frame 0 is included, so they are
    // set before their first use.
    if (n % 8 == 0) {
      for (std::size_t k = 0; k < 5; ++k) {
        // The cap keeps the scaled frequency below half the sample rate, beyond which a digital
        // resonator cannot be tuned.
        tract[k].set(std::fmin(f.hz[k] * v.formantScale, kRate * 0.45), f.bw[k] * v.formantScale);
      }
    }

    // The pitch: a little scoop into the note, the slide, a delayed vibrato, a slow wander.
    const double along = std::clamp(tv / std::fmax(hold, 1e-3), 0.0, 1.0);
    double midi = s.midi + s.slide * along + v.detuneCents / 100.0;
    // Stays half a semitone flat through the consonant and reaches the note 60 ms into the vowel.
    midi -= 0.5 * (1.0 - smooth(tv / 0.06));
    // Vibrato begins 0.15 s after the vowel starts and is full at 0.4 s, so short syllables stay
    // straight.
    const double vibAmount = smooth((tv - 0.15) / 0.25) * v.vibratoDepth;
    midi += vibAmount * std::sin(kTwoPi * (vibPhase + vibRate * t));
    midi += jitter.low(noise) * 0.6;
    const double hz = midiToHz(midi);

    double source;
    if (v.whisper) {
      // The glottis is bypassed, so the pitch computed above is not heard in a whisper.
      source = hissTone.low(noise) * 1.6 * (voiced + aspirated);
    } else {
      const double pulse = -glottis.saw(hz);
      const double phase = glottis.phase();
      // A falling phase means the oscillator has wrapped. The gain changes only there, giving
      // uneven pulses without steps inside a cycle; with rasp 0 it stays 1.
      if (phase < lastPhase) pulseGain = 1.0 + v.rasp * rng.bipolar();  // a new glottal cycle
      lastPhase = phase;
      const double shaped = tilt2.low(tilt1.low(pulse)) * pulseGain;
      const double breath = noise * v.breath * (phase < 0.5 ? 1.0 : 0.4);
      source = (shaped + breath) * voiced + noise * aspirated * 0.5;
    }
    double out = source;
    for (auto& r : tract) out = r.process(out);
    // Radiation from the lips lifts the spectrum by 6 dB per octave: without it the voice is dull.
    const double radiated = out - lipsPrevious;
    lipsPrevious = out;
    out = radiated * 2.5;
    out += fricative.band(noise * hiss) * 0.6;  // shaped before the filter: no steps
    // The gain swings between -0.1 and 1.0, so the voice nearly vanishes and briefly flips sign in
    // each ring cycle.
    if (v.ringHz > 0.0) out *= 0.45 + 0.55 * std::sin(kTwoPi * v.ringHz * t);
    buf.addPanned(start + n, out, v.pan);
  }
}

}  // namespace

// Each syllable is added to what buf already holds, so overlapping ones sum, and an empty list
// leaves the buffer as it was.
void sing(RenderBuffer& buf, const VoiceType& voice, const std::vector<Syllable>& syllables, Rng& rng) {
  for (const auto& s : syllables) singOne(buf, voice, s, rng);
}

}  // namespace vsynth
