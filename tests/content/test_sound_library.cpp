// The generated sound library: every identity's four loops, the one-shots, their levels, their
// seams, and what seven loops together do to the master bus.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <vrinko/audio/audio_clip.h>
#include <vrinko/audio/gain_ramps.h>
#include <vrinko/audio/master_bus.h>

#include <map>
#include <random>

#include "audio/src/mixer.h"
#include "game/animation/performer_frame_keys.h"
#include "synth/daybo_lines.h"
#include "synth/loudness.h"

namespace {

namespace fs = std::filesystem;

constexpr long kLoopFrames = 240000;  // two bars at 96 BPM, 48 kHz
constexpr int kRate = 48000;

const fs::path kSounds = fs::path(VRINKO_GENERATED_DIR) / "sounds";
const fs::path kSynth = fs::path(VRINKO_GENERATED_DIR) / ".." / "bin" / "vrinko-synth";

// A sound file as it is heard: a loop with a tail (a sampler loop ending before the file does)
// as it sounds repeating, every tail frame added onto the loop frame it sounds under.
struct Wav {
  long frames = 0;
  long tailFrames = 0;  // held after the loop region in the file
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // interleaved
};

Wav readWav(const fs::path& path) {
  Wav wav;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return wav;
  wav.frames = static_cast<long>(info.frames);
  wav.channels = info.channels;
  wav.rate = info.samplerate;
  wav.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, wav.samples.data(), info.frames);
  SF_INSTRUMENT inst{};
  if (sf_command(file, SFC_GET_INSTRUMENT, &inst, sizeof inst) == SF_TRUE && inst.loop_count > 0 &&
      inst.loops[0].start == 0 && inst.loops[0].end > 0 && inst.loops[0].end < info.frames) {
    const auto loop = static_cast<std::size_t>(inst.loops[0].end) * static_cast<std::size_t>(info.channels);
    for (std::size_t i = loop; i < wav.samples.size(); ++i) wav.samples[i % loop] += wav.samples[i];
    wav.samples.resize(loop);
    wav.tailFrames = wav.frames - static_cast<long>(inst.loops[0].end);
    wav.frames = static_cast<long>(inst.loops[0].end);
  }
  sf_close(file);
  return wav;
}

double toDb(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

std::vector<float> channel(const Wav& w, int c) {
  std::vector<float> x(static_cast<std::size_t>(w.frames));
  for (long i = 0; i < w.frames; ++i) x[static_cast<std::size_t>(i)] = w.samples[static_cast<std::size_t>(2 * i + c)];
  return x;
}

double peakDb(const Wav& w) {
  double peak = 0.0;
  for (float s : w.samples) peak = std::max(peak, std::fabs(static_cast<double>(s)));
  return toDb(peak);
}

// Largest per-channel step between frame a and frame b.
double step(const Wav& w, long a, long b) {
  double d = 0.0;
  for (int c = 0; c < w.channels; ++c) {
    d = std::max(d, std::fabs(static_cast<double>(w.samples[static_cast<std::size_t>(a * w.channels + c)]) -
                              w.samples[static_cast<std::size_t>(b * w.channels + c)]));
  }
  return d;
}

// A loop played again and again steps from its last frame to its first. That step must not
// stand out: no larger than the loop's 99th-percentile step, or than the steps right around the
// seam (noisy material may step hard everywhere, and then a seam step of the same size is not a click).
void expectSeamless(const Wav& w, const std::string& name) {
  std::vector<double> steps;
  steps.reserve(static_cast<std::size_t>(w.frames));
  for (long i = 0; i + 1 < w.frames; ++i) steps.push_back(step(w, i, i + 1));
  std::vector<double> sorted = steps;
  const auto p99 = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 99 / 100);
  std::nth_element(sorted.begin(), p99, sorted.end());
  double around = 0.0;
  for (long k = 0; k < 32; ++k) {
    around = std::max(around, steps[static_cast<std::size_t>(k)]);
    around = std::max(around, steps[steps.size() - 1 - static_cast<std::size_t>(k)]);
  }
  const double seam = step(w, w.frames - 1, 0);
  EXPECT_LE(seam, std::max(*p99, around)) << name << ": click at the loop wrap";
}

// Share of a loop's energy above 8 kHz, by four Butterworth high-pass biquads in series (about
// 48 dB an octave), run round the loop twice so the second pass starts settled.
double shareAbove8k(const Wav& w) {
  const double c = std::cos(2 * 3.14159265358979 * 8000.0 / kRate),
               alpha = std::sin(2 * 3.14159265358979 * 8000.0 / kRate) / (2 * 0.7071067811865476);
  const double a0 = 1 + alpha, b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  double high = 0, all = 0;
  for (int ch = 0; ch < 2; ++ch) {
    std::array<std::array<double, 2>, 4> z{};
    for (int pass = 0; pass < 2; ++pass)
      for (long i = 0; i < w.frames; ++i) {
        double x = w.samples[static_cast<std::size_t>(2 * i + ch)];
        if (pass == 1) all += x * x;
        for (auto& s : z) {
          const double y = b0 * x + s[0];
          s[0] = b1 * x - a1 * y + s[1];
          s[1] = b0 * x - a2 * y;
          x = y;
        }
        if (pass == 1) high += x * x;
      }
  }
  return high / std::max(all, 1e-30);
}

// Every identity in the performer table has its four loops, the black one included.
const std::vector<std::string>& kIdentities = vrinko::game::performerIdentities();
const std::array<const char*, 4> kLoopKinds{"_soundCut1", "_soundCut2", "_soundDark1", "_soundDark2"};

class IdentityLoops : public ::testing::TestWithParam<std::string> {};

TEST_P(IdentityLoops, FourLoopsOfExactlyTwoBarsLevelledAndSeamless) {
  for (const char* kind : kLoopKinds) {
    const std::string name = GetParam() + kind + ".wav";
    SCOPED_TRACE(name);
    const Wav w = readWav(kSounds / name);
    ASSERT_EQ(w.frames, kLoopFrames) << "missing or wrong length";
    EXPECT_GT(w.tailFrames, 0) << "no tail kept apart after the loop region";
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, kRate);
    // Levelled by loudness (-18.5 to -17 LUFS by role; the spread is checked below) with peaks
    // well under -6 dBFS.
    const double lufs = vsynth::integratedLoudness(channel(w, 0), channel(w, 1), true, kRate);
    EXPECT_GT(lufs, -20.0);
    EXPECT_LT(lufs, -15.5);
    EXPECT_LE(peakDb(w), -6.0);
    expectSeamless(w, name);
    // Bright percussion has its top end turned down: hats and shakers that were mostly fizz
    // (Tan cute 1: 73 % of its energy above 8 kHz) out-shouted the kick.
    EXPECT_LE(shareAbove8k(w), 0.42) << "too much of its energy above 8 kHz";
  }
}

INSTANTIATE_TEST_SUITE_P(SoundLibrary, IdentityLoops, ::testing::ValuesIn(kIdentities));

TEST(SoundLibrary, LoopTwoIsAVariationNotACopy) {
  for (const std::string& id : kIdentities) {
    for (const char* mood : {"_soundCut", "_soundDark"}) {
      const Wav one = readWav(kSounds / (id + mood + "1.wav"));
      const Wav two = readWav(kSounds / (id + mood + "2.wav"));
      ASSERT_EQ(one.samples.size(), two.samples.size()) << id << mood;
      double diff = 0.0, energy = 0.0;
      for (std::size_t i = 0; i < one.samples.size(); ++i) {
        diff += std::pow(static_cast<double>(one.samples[i]) - two.samples[i], 2.0);
        energy += static_cast<double>(one.samples[i]) * one.samples[i];
      }
      EXPECT_GT(diff, 0.1 * energy) << id << mood << ": loop 2 barely differs from loop 1";
    }
  }
}

// Energy share below about 250 Hz, from four one-pole low-passes in series (each at 575 Hz, so
// that together they are 3 dB down at 250 Hz): bass lives there, melodies do not.
double lowShare(const Wav& w) {
  const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * 575.0 / kRate);
  std::array<double, 4> y{};
  double low = 0.0, all = 0.0;
  for (long i = 0; i < w.frames; ++i) {
    double x = 0.5 * (w.samples[static_cast<std::size_t>(2 * i)] + w.samples[static_cast<std::size_t>(2 * i + 1)]);
    all += x * x;
    for (auto& s : y) x = s += a * (x - s);
    low += x * x;
  }
  return low / std::max(all, 1e-12);
}

struct BandCase {
  const char* identity;
  bool low;  // true: most energy under 250 Hz; false: little of it
};

TEST(SoundLibrary, RolesStayInTheirBand) {
  const std::array<BandCase, 6> cases{
      {{"Purple", true}, {"Gold", true}, {"Yellow", false}, {"Lime", false}, {"Pink", false}, {"Grey", false}}};
  for (const auto& c : cases) {
    for (const char* kind : kLoopKinds) {
      const std::string name = std::string(c.identity) + kind + ".wav";
      const double share = lowShare(readWav(kSounds / name));
      if (c.low) {
        EXPECT_GT(share, 0.6) << name;
      } else {
        EXPECT_LT(share, 0.15) << name;
      }
    }
  }
}

// The mono signal under about 150 Hz (four one-pole low-passes at 345 Hz in series).
std::vector<double> lowBand(const Wav& w) {
  const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * 345.0 / kRate);
  std::array<double, 4> y{};
  std::vector<double> out(static_cast<std::size_t>(w.frames));
  for (int pass = 0; pass < 2; ++pass)  // round the loop twice: the second pass starts settled
    for (long i = 0; i < w.frames; ++i) {
      double x = 0.5 * (w.samples[static_cast<std::size_t>(2 * i)] + w.samples[static_cast<std::size_t>(2 * i + 1)]);
      for (auto& s : y) x = s += a * (x - s);
      out[static_cast<std::size_t>(i)] = x;
    }
  return out;
}

// The two bass lines share the low end of every stage they are on together: playing the same
// roots at the same moments, they must add up, not cancel.
TEST(SoundLibrary, TheTwoBassLinesAddUpInsteadOfCancelling) {
  for (const char* mood : {"_soundCut", "_soundDark"}) {
    for (int p = 1; p <= 2; ++p) {
      for (int g = 1; g <= 2; ++g) {
        const auto a = lowBand(readWav(kSounds / ("Purple" + std::string(mood) + std::to_string(p) + ".wav")));
        const auto b = lowBand(readWav(kSounds / ("Gold" + std::string(mood) + std::to_string(g) + ".wav")));
        ASSERT_EQ(a.size(), b.size());
        double ab = 0, aa = 0, bb = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
          ab += a[i] * b[i];
          aa += a[i] * a[i];
          bb += b[i] * b[i];
        }
        const double correlation = ab / std::sqrt(std::max(aa * bb, 1e-30));
        std::printf("[ figures  ] Purple%s%d with Gold%s%d under 150 Hz: correlation %.2f\n", mood, p, mood, g,
                    correlation);
        EXPECT_GT(correlation, -0.2) << "Purple" << mood << p << " and Gold" << mood << g << " cancel each other";
      }
    }
  }
}

struct MixCase {
  const char* label;
  const char* suffix;
  std::array<const char*, 7> identities;
};

// Seven performers on one stage, summed as the mixer does and sent through the master bus: the
// soft knee may bend the rare coincident peak, by at most a decibel (the random draws below check
// that over many stages). One set takes a loop from each role; the other stacks the
// low end (two drum loops, both basses, the bass singer).
TEST(SoundLibrary, SevenLoopsTogetherStayUnderTheMasterKnee) {
  constexpr std::array<const char*, 7> kRoles{"Orange", "Grey", "Purple", "Blue", "Yellow", "Red", "Siver"};
  constexpr std::array<const char*, 7> kLowEnd{"Orange", "Brown", "Purple", "Gold", "Gizmet", "Green", "Barkel"};
  constexpr std::array<const char*, 7> kOthers{"Tan", "Gold", "SkyBlue", "Lime", "Zestor", "Daybo", "Black"};
  const std::vector<MixCase> cases{
      {"cute roles 1", "_soundCut1", kRoles},  {"cute roles 2", "_soundCut2", kRoles},
      {"dark roles 1", "_soundDark1", kRoles}, {"dark roles 2", "_soundDark2", kRoles},
      {"cute low end", "_soundCut1", kLowEnd}, {"dark low end", "_soundDark2", kLowEnd},
      {"cute others", "_soundCut2", kOthers},  {"dark others", "_soundDark1", kOthers},
  };
  for (const auto& c : cases) {
    std::vector<double> sum(static_cast<std::size_t>(kLoopFrames * 2), 0.0);
    for (const char* id : c.identities) {
      const Wav w = readWav(kSounds / (std::string(id) + c.suffix + ".wav"));
      ASSERT_EQ(w.samples.size(), sum.size()) << id << c.suffix;
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += w.samples[i];
    }
    double loudest = 0.0, bentMost = 0.0;  // the knee's largest gain reduction, in dB
    for (double x : sum) {
      const auto in = static_cast<float>(x);
      const double straight = std::fabs(static_cast<double>(in * vrinko::kMasterHeadroom));
      loudest = std::max(loudest, straight);
      if (straight > 0) bentMost = std::max(bentMost, toDb(straight / std::fabs(vrinko::masterBus(in))));
    }
    EXPECT_LE(bentMost, 1.0) << c.label;
    EXPECT_GT(loudest, 0.3) << c.label << ": the mix is far too quiet";
  }
}

// --- Loudness, DC and joins, measured the way players hear them ---------------------------------

constexpr std::size_t kStride = 8;  // K-weighted samples kept for mixing: every eighth frame
constexpr long kBlock = 16;         // frames per block of the peak bounds

// One loop with what the tests below measure on it, worked out once.
struct Loop {
  std::string identity, kind;
  Wav wav;
  double lufs = 0;
  std::vector<float> kl, kr;     // K-weighted channels, every kStride-th frame (a mean square over
                                 // a sparse sample estimates a signal's power as well as all of it)
  std::vector<float> high, low;  // per block of kBlock frames and channel: the largest and smallest sample
};

const std::vector<Loop>& library() {
  static const std::vector<Loop> loops = [] {
    std::vector<Loop> all;
    for (const std::string& id : kIdentities) {
      for (const char* kind : kLoopKinds) {
        Loop loop;
        loop.identity = id;
        loop.kind = kind;
        loop.wav = readWav(kSounds / (id + kind + ".wav"));
        const auto kl = vsynth::kWeighted(channel(loop.wav, 0), true);
        const auto kr = vsynth::kWeighted(channel(loop.wav, 1), true);
        loop.lufs = vsynth::gatedLoudness(vsynth::stepPowers({kl.data(), kr.data()}, kl.size(), kRate), true);
        for (std::size_t i = 0; i < kl.size(); i += kStride) {
          loop.kl.push_back(kl[i]);
          loop.kr.push_back(kr[i]);
        }
        const float* x = loop.wav.samples.data();
        for (long b = 0; b + kBlock <= loop.wav.frames; b += kBlock) {
          for (long c = 0; c < 2; ++c) {
            float hi = -1e9f, lo = 1e9f;
            for (long i = b; i < b + kBlock; ++i) {
              const float v = x[2 * i + c];
              if (v > hi) hi = v;
              if (v < lo) lo = v;
            }
            loop.high.push_back(hi);
            loop.low.push_back(lo);
          }
        }
        all.push_back(std::move(loop));
      }
    }
    return all;
  }();
  return loops;
}

TEST(SoundLibrary, LoopsOfARoleMatchInLoudnessAndCarryNoDc) {
  std::map<std::string, std::pair<double, double>> range;  // role: quietest, loudest (LUFS)
  for (const Loop& loop : library()) {
    const std::string name = loop.identity + loop.kind;
    ASSERT_EQ(loop.wav.frames, kLoopFrames) << name;
    const double lufs = loop.lufs;
    auto [it, fresh] = range.try_emplace(vrinko::game::performerRole(loop.identity), lufs, lufs);
    it->second.first = std::min(it->second.first, lufs);
    it->second.second = std::max(it->second.second, lufs);
    std::array<double, 2> mean{};
    const float* x = loop.wav.samples.data();
    for (long i = 0; i < loop.wav.frames; ++i) {
      mean[0] += x[2 * i];
      mean[1] += x[2 * i + 1];
    }
    for (int c = 0; c < 2; ++c)
      EXPECT_LT(toDb(std::fabs(mean[static_cast<std::size_t>(c)] / static_cast<double>(loop.wav.frames))), -60.0)
          << name << " channel " << c << ": DC offset";
  }
  EXPECT_EQ(range.size(), 6u);
  for (const auto& [role, r] : range) {
    std::printf("[ figures  ] %-8s %6.2f to %6.2f LUFS\n", role.c_str(), r.first, r.second);
    EXPECT_LE(r.second - r.first, 2.0) << role << ": loops of one role spread over " << r.second - r.first << " LU";
  }
}

// A join as the mixer plays it: loop `from` sounding its last 20 ms and then its tail, loop `to`
// starting on the sample where `from` ends (or, for a first start, `to` alone). Around the join
// the output may not step harder than the two loops do on their own there (each played round its
// own seam, within 5 ms of it), plus a small margin: the most that fading a -10 dBFS peak over
// 5 ms, on both sides at once, adds to a step. A first start must moreover begin clean: the
// mixer plays the loop region exactly as written, which begins on silence and holds none of the
// loop's own tail (that is kept after the loop region).
constexpr int kWindow = 960;  // 20 ms on each side
constexpr int kAround = 240;  // 5 ms
constexpr double kJoinMargin = 2 * 0.32 * 0.5 / 240;

std::vector<float> renderJoin(const vrinko::AudioClip* from, const vrinko::AudioClip& to) {
  vrinko::Mixer mixer(2);
  auto start = [&](std::uint32_t slot, const vrinko::AudioClip& clip, std::int64_t at, std::int64_t offset) {
    vrinko::MixerCommand c;
    c.kind = vrinko::MixerCommand::Kind::Start;
    c.slot = slot;
    c.generation = 1;
    c.at = at;
    c.offset = offset;
    c.data = clip.floatSamples();
    c.pcm16 = clip.pcm16Samples();
    c.frames = clip.samples();
    c.channels = clip.channels();
    c.seamless = clip.seamlessLoop();
    c.tail = clip.tailSamples();
    EXPECT_TRUE(mixer.post(c));
  };
  if (from) start(0, *from, 0, from->samples() - kWindow);
  start(1, to, kWindow, 0);
  std::vector<float> out(2 * 2 * kWindow);
  mixer.renderFrames(out.data(), 2 * kWindow);
  return out;
}

// Largest step of the mixer's output between frames in [from, to).
double largestStep(const std::vector<float>& out, int from, int to) {
  double d = 0;
  for (int i = std::max(from, 0); i + 1 < to; ++i)
    for (int c = 0; c < 2; ++c)
      d = std::max(d, static_cast<double>(std::fabs(out[static_cast<std::size_t>(2 * (i + 1) + c)] -
                                                    out[static_cast<std::size_t>(2 * i + c)])));
  return d;
}

// Largest step of a loop played round and round, within `around` frames of its seam, after the
// master bus's headroom.
double stepsAroundSeam(const Wav& w, long around) {
  double d = 0;
  for (long i = -around; i < around; ++i) {
    const long a = (i + w.frames) % w.frames, b = (i + 1 + w.frames) % w.frames;
    d = std::max(d, step(w, a, b));
  }
  return d * vrinko::kMasterHeadroom;
}

// Largest step of a loop's tail over its first `frames` frames, after the master bus's headroom.
double tailSteps(const vrinko::AudioClip& clip, long frames) {
  double d = 0;
  const auto from = static_cast<std::size_t>(clip.samples());
  const auto end = from + static_cast<std::size_t>(std::min<long>(frames, static_cast<long>(clip.tailSamples())));
  for (std::size_t i = from; i + 1 < end; ++i)
    for (std::size_t c = 0; c < 2; ++c)
      d = std::max(d, static_cast<double>(std::fabs(clip.sampleAt(2 * (i + 1) + c) - clip.sampleAt(2 * i + c))));
  return d * vrinko::kMasterHeadroom;
}

TEST(SoundLibrary, EveryLoopJoinAndFirstStartIsAsSmoothAsTheMusicAroundIt) {
  int joins = 0;
  double worst = 0;                 // the join's step over the music's own, at the worst join
  std::vector<double> firstStarts;  // peak of each loop's first 5 ms, dBFS
  for (const std::string& id : kIdentities) {
    for (const char* mood : {"_soundCut", "_soundDark"}) {
      std::array<std::shared_ptr<vrinko::AudioClip>, 2> clips;
      std::array<Wav, 2> wavs;
      for (std::size_t v = 0; v < 2; ++v) {
        const fs::path path = kSounds / (id + mood + std::to_string(v + 1) + ".wav");
        std::string error;
        clips[v] = vrinko::AudioClip::load(path.string(), error);
        ASSERT_TRUE(clips[v]) << error;
        clips[v]->ensureLoaded();
        EXPECT_TRUE(clips[v]->seamlessLoop()) << path << " is not marked as a seamless loop";
        wavs[v] = readWav(path);
      }
      for (int from = -1; from < 2; ++from) {
        for (int to = 0; to < 2; ++to) {
          const auto t = static_cast<std::size_t>(to);
          const vrinko::AudioClip* before = from < 0 ? nullptr : clips[static_cast<std::size_t>(from)].get();
          const auto out = renderJoin(before, *clips[t]);
          double music = stepsAroundSeam(wavs[t], kAround + vrinko::kFadeFrames);
          if (from >= 0) {
            // Two sounds overlap there, `to` and the tail of `from` ringing on under it: each may
            // step as it does on its own, and their steps may meet.
            const auto f = static_cast<std::size_t>(from);
            music = std::max(music, stepsAroundSeam(wavs[f], kAround)) +
                    tailSteps(*clips[f], kAround + vrinko::kFadeFrames);
          }
          const double join = largestStep(out, kWindow - kAround, kWindow + vrinko::kFadeFrames + kAround);
          worst = std::max(worst, join - music);
          if (from < 0) {
            const vrinko::AudioClip& clip = *clips[t];
            EXPECT_GT(clip.tailSamples(), 0) << id << mood << to + 1 << ": its tail is not kept apart";
            bool asWritten = true;
            for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(kWindow) && asWritten; ++i)
              asWritten = out[2 * kWindow + i] == clip.sampleAt(i) * vrinko::kMasterHeadroom;
            EXPECT_TRUE(asWritten) << id << mood << to + 1 << ": a first start is not the loop region as written";
            const double first = std::max(std::fabs(clip.sampleAt(0)), std::fabs(clip.sampleAt(1)));
            EXPECT_LT(toDb(first), -60.0) << id << mood << to + 1 << ": a first start begins on a step";
            double peak = 0;
            for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(kAround); ++i)
              peak = std::max(peak, static_cast<double>(std::fabs(clip.sampleAt(i))));
            firstStarts.push_back(toDb(peak));
          }
          EXPECT_LE(join, music + kJoinMargin)
              << id << mood << (from < 0 ? std::string(": first start of ") : std::to_string(from + 1) + " -> ")
              << to + 1;
          ++joins;
        }
      }
    }
  }
  EXPECT_EQ(joins, static_cast<int>(kIdentities.size()) * 2 * 6);
  std::printf("[ figures  ] %d joins and first starts; the worst steps %.5f over the music around it\n", joins, worst);
  std::sort(firstStarts.begin(), firstStarts.end());
  if (!firstStarts.empty()) {
    const auto quiet = std::count_if(firstStarts.begin(), firstStarts.end(), [](double db) { return db < -40.0; });
    std::printf(
        "[ figures  ] first 5 ms of a first start: %.1f / %.1f / %.1f dBFS (min / median / max), %d of %zu "
        "under -40 dBFS (the rest open on a note)\n",
        firstStarts.front(), firstStarts[firstStarts.size() / 2], firstStarts.back(), static_cast<int>(quiet),
        firstStarts.size());
  }
}

// Random stages of seven performers, 200 per set: the full mix, as the master bus sends it out,
// lands between -14 and -10 LUFS, and the bus's knee turns no peak down by more than 1 dB.
// Loudness is linear up to the knee, so a draw sums loops K-weighted once in advance; the knee is
// checked on the real sum wherever the blocks' bounds say the sum could reach it.
TEST(SoundLibrary, RandomSevenVoiceStagesLandAroundMinusTwelveLufs) {
  constexpr float kReach = vrinko::kMasterKnee / vrinko::kMasterHeadroom;  // bus input where the knee starts
  for (const char* mood : {"_soundCut", "_soundDark"}) {
    std::vector<std::array<const Loop*, 2>> ids;  // loops 1 and 2 of each identity
    for (const std::string& id : kIdentities) {
      std::array<const Loop*, 2> both{};
      for (const Loop& l : library())
        for (std::size_t v = 0; v < 2; ++v)
          if (l.identity == id && l.kind == std::string(mood) + std::to_string(v + 1)) both[v] = &l;
      ASSERT_TRUE(both[0] && both[1]) << id << mood;
      ids.push_back(both);
    }
    std::mt19937 rng(1234);
    std::vector<std::size_t> order(ids.size());
    std::vector<double> levels;
    double worstKnee = 0.0;
    int kneeDraws = 0;
    const std::size_t n = ids[0][0]->kl.size(), bounds = ids[0][0]->high.size();
    std::vector<float> sl(n), sr(n);
    for (int draw = 0; draw < 200; ++draw) {
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), rng);
      std::array<const Loop*, 7> stage{};
      for (std::size_t k = 0; k < 7; ++k) stage[k] = ids[order[k]][rng() % 2];
      std::fill(sl.begin(), sl.end(), 0.0f);
      std::fill(sr.begin(), sr.end(), 0.0f);
      for (const Loop* p : stage) {
        const float *l = p->kl.data(), *r = p->kr.data();
        float *dl = sl.data(), *dr = sr.data();
        for (std::size_t i = 0; i < n; ++i) {
          dl[i] += l[i];
          dr[i] += r[i];
        }
      }
      auto powers = vsynth::stepPowers({sl.data(), sr.data()}, n, kRate / static_cast<int>(kStride));
      for (double& pw : powers) pw *= static_cast<double>(vrinko::kMasterHeadroom) * vrinko::kMasterHeadroom;
      const double lufs = vsynth::gatedLoudness(powers, true);
      levels.push_back(lufs);
      EXPECT_GE(lufs, -14.0) << mood << " draw " << draw;
      EXPECT_LE(lufs, -10.0) << mood << " draw " << draw;
      double knee = 0.0;
      for (std::size_t b = 0; b < bounds; ++b) {  // b: block * 2 + channel
        float hi = 0, lo = 0;
        for (const Loop* p : stage) {
          hi += p->high[b];
          lo += p->low[b];
        }
        if (hi <= kReach && lo >= -kReach) continue;
        const std::size_t first = (b / 2) * kBlock * 2 + b % 2;
        for (std::size_t i = first; i < first + 2 * kBlock; i += 2) {
          float x = 0;
          for (const Loop* p : stage) x += p->wav.samples[i];
          const double straight = std::fabs(static_cast<double>(x * vrinko::kMasterHeadroom));
          if (straight > vrinko::kMasterKnee) knee = std::max(knee, toDb(straight / std::fabs(vrinko::masterBus(x))));
        }
      }
      if (knee > 0) ++kneeDraws;
      worstKnee = std::max(worstKnee, knee);
      EXPECT_LE(knee, 1.0) << mood << " draw " << draw << ": the knee turns a peak down by " << knee << " dB";
    }
    std::sort(levels.begin(), levels.end());
    std::printf(
        "[ figures  ] %s: 7-voice mixes %.2f / %.2f / %.2f LUFS (min / median / max); knee acts in %d of 200 "
        "draws, at most %.2f dB\n",
        mood, levels.front(), levels[levels.size() / 2], levels.back(), kneeDraws, worstKnee);
  }
}

// --- Notes and groove, heard on the rendered loops -----------------------------------------------

constexpr double kFramesPerBeat = 30000;  // 96 BPM

// The mono mix of a loop as it repeats, from `beat` for `seconds`, under a Hann window.
std::vector<double> windowAt(const Wav& w, double beat, double seconds) {
  const auto first = static_cast<long>(beat * kFramesPerBeat);
  const auto n = static_cast<long>(seconds * kRate);
  std::vector<double> x(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    const auto f = static_cast<std::size_t>((first + i) % w.frames);
    const double hann =
        0.5 - 0.5 * std::cos(2 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(n - 1));
    x[static_cast<std::size_t>(i)] = hann * 0.5 * (w.samples[2 * f] + w.samples[2 * f + 1]);
  }
  return x;
}

// The strongest frequency between lo and hi Hz (half-hertz steps), as a MIDI note number.
double strongestNote(const std::vector<double>& x, double lo, double hi) {
  double best = -1, bestHz = lo;
  for (double hz = lo; hz <= hi; hz += 0.5) {
    double re = 0, im = 0;
    const double w = 2 * 3.14159265358979 * hz / kRate;
    for (std::size_t i = 0; i < x.size(); ++i) {
      re += x[i] * std::cos(w * static_cast<double>(i));
      im += x[i] * std::sin(w * static_cast<double>(i));
    }
    if (re * re + im * im > best) {
      best = re * re + im * im;
      bestHz = hz;
    }
  }
  return 69.0 + 12.0 * std::log2(bestHz / 440.0);
}

// When, in beats, the top end (above 6 kHz, where only the shaker lives) peaks near `beat`.
double topEndPeak(const Wav& w, double beat) {
  constexpr double kBefore = 0.15, kAfter = 0.25;  // beats searched around it
  const double a = std::exp(-2 * 3.14159265358979 * 6000.0 / kRate);
  const auto from = static_cast<long>((beat - kBefore) * kFramesPerBeat) - kRate / 100;  // 10 ms to settle
  const auto to = static_cast<long>((beat + kAfter) * kFramesPerBeat);
  std::array<double, 3> prev{}, y{};
  double env = 0, peak = -1, when = beat;
  for (long f = from; f < to; ++f) {
    const auto k = static_cast<std::size_t>((f % w.frames + w.frames) % w.frames);
    double x = 0.5 * (w.samples[2 * k] + w.samples[2 * k + 1]);
    for (std::size_t s = 0; s < 3; ++s) {  // three one-pole high-passes in series
      y[s] = a * (y[s] + x - prev[s]);
      prev[s] = x;
      x = y[s];
    }
    env = std::max(x * x, env * 0.995);  // a 4 ms hold on the squared top end
    if (f >= from + kRate / 100 && env > peak) {
      peak = env;
      when = static_cast<double>(f) / kFramesPerBeat;
    }
  }
  return when;
}

// Notes that were once out of key and a groove that was once swung, checked where they sound:
// a pitch by the strongest frequency of a short window on the rendered loop, the straight shaker
// by when its top end peaks. The sung slides are checked on their score (a voice with vibrato has
// no steady pitch to measure at the end of a glide).
struct HeardCase {
  const char* loop;
  const char* what;
  double beat, seconds;  // the window
  double lo, hi;         // Hz searched
  double midi;           // the note it must be (tolerance a quarter of a semitone), or the beat it must peak on
  bool timing;
};

TEST(SoundLibrary, CorrectedNotesAndTheStraightShakerAreWhatIsHeard) {
  const std::array<HeardCase, 7> cases{{
      {"Grey_soundCut2", "cowbell, low note C5", 3.5, 0.08, 450, 650, 72, false},
      {"Grey_soundCut2", "cowbell, high note G5", 3.5, 0.08, 700, 900, 79, false},
      {"Grey_soundDark2", "cowbell, low note E4", 3.5, 0.08, 280, 420, 64, false},
      {"Grey_soundDark2", "cowbell, high note B4", 3.5, 0.08, 430, 600, 71, false},
      {"Grey_soundDark1", "tick E6", 0.25, 0.03, 1100, 1700, 88, false},
      {"Tan_soundCut2", "off-beat shaker on the half beat", 1.5, 0, 0, 0, 1.5, true},
      {"Tan_soundCut2", "off-beat shaker on the half beat", 4.5, 0, 0, 0, 4.5, true},
  }};
  for (const HeardCase& c : cases) {
    const Wav w = readWav(kSounds / (std::string(c.loop) + ".wav"));
    ASSERT_EQ(w.frames, kLoopFrames) << c.loop;
    if (c.timing) {
      // The shaker's swell peaks on its beat, give or take the grains of its noise; swung by
      // 0.08 beat it peaked 50 ms late.
      EXPECT_NEAR(topEndPeak(w, c.beat), c.midi, 0.04) << c.loop << ": " << c.what;
    } else {
      EXPECT_NEAR(strongestNote(windowAt(w, c.beat, c.seconds), c.lo, c.hi), c.midi, 0.25) << c.loop << ": " << c.what;
    }
  }
  // Daybo's dark "ooh"s fall onto notes of A harmonic minor (G sharp is the E chord's leading tone).
  constexpr std::array<int, 7> kKey{9, 11, 0, 2, 4, 5, 8};
  for (const auto* line : {&vsynth::kDayboDark1, &vsynth::kDayboDark2}) {
    for (const vsynth::Syllable& s : *line) {
      if (s.slide == 0) continue;
      const double end = s.midi + s.slide;
      EXPECT_EQ(end, std::round(end)) << "a slide from " << s.midi << " ends between keys";
      const int pitchClass = (static_cast<int>(std::lround(end)) % 12 + 12) % 12;
      EXPECT_NE(std::find(kKey.begin(), kKey.end(), pitchClass), kKey.end())
          << "the slide from " << s.midi << " at beat " << s.beat << " ends on " << end << ", outside the key";
    }
  }
}

TEST(SoundLibrary, OneShotsAreShortCleanAndAudible) {
  for (const char* name : {"click", "record_start", "glitch", "jumpscare", "scary_effect", "error_buzz",
                           "ad_break_chime", "drema_to_horror", "drema_to_cute"}) {
    SCOPED_TRACE(name);
    const Wav w = readWav(kSounds / (std::string(name) + ".wav"));
    ASSERT_GT(w.frames, 0) << "missing";
    EXPECT_EQ(w.rate, kRate);
    EXPECT_EQ(w.channels, 2);
    EXPECT_LT(w.frames, 5 * kRate);
    EXPECT_LE(peakDb(w), -1.0);
    EXPECT_GT(peakDb(w), -12.0);
    // Not a loop: the mixer plays it exactly as made, no fade in, nothing after its end.
    std::string error;
    const auto clip = vrinko::AudioClip::load((kSounds / (std::string(name) + ".wav")).string(), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FALSE(clip->seamlessLoop());
    // Neither starts nor stops on a step.
    for (int c = 0; c < 2; ++c) {
      EXPECT_LT(std::fabs(w.samples[static_cast<std::size_t>(c)]), 0.01f);
      EXPECT_LT(std::fabs(w.samples[w.samples.size() - 2 + static_cast<std::size_t>(c)]), 0.01f);
    }
  }
}

std::vector<char> bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two runs of the synthesiser give the same bytes, and the same bytes as the build produced.
TEST(SoundLibrary, SynthesiserIsDeterministic) {
  ASSERT_TRUE(fs::exists(kSynth)) << kSynth;
  const fs::path base = fs::temp_directory_path() / ("vrinko-synth-test-" + std::to_string(::getpid()));
  const std::array<fs::path, 2> dirs{base / "a", base / "b"};
  for (const auto& dir : dirs) {
    const std::string cmd = "\"" + kSynth.string() + "\" \"" + dir.string() + "\" --only Red --only glitch > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  for (const char* file : {"Red_soundCut1.wav", "Red_soundDark2.wav", "glitch.wav"}) {
    const auto a = bytes(dirs[0] / "sounds" / file);
    ASSERT_FALSE(a.empty()) << file;
    EXPECT_EQ(a, bytes(dirs[1] / "sounds" / file)) << file;
    EXPECT_EQ(a, bytes(kSounds / file)) << file << " differs from the build's copy";
  }
  EXPECT_FALSE(fs::exists(dirs[0] / "sounds" / "Blue_soundCut1.wav")) << "--only rendered more than asked";
  fs::remove_all(base);
}

}  // namespace
