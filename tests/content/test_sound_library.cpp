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

#include <vrinko/audio/master_bus.h>

#include "game/animation/performer_frame_keys.h"

namespace {

namespace fs = std::filesystem;

constexpr long kLoopFrames = 240000;  // two bars at 96 BPM, 48 kHz
constexpr int kRate = 48000;

const fs::path kSounds = fs::path(VRINKO_GENERATED_DIR) / "sounds";
const fs::path kSynth = fs::path(VRINKO_GENERATED_DIR) / ".." / "bin" / "vrinko-synth";

struct Wav {
  long frames = 0;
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
  sf_close(file);
  return wav;
}

double toDb(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

double rmsDb(const Wav& w) {
  double sum = 0.0;
  for (float s : w.samples) sum += static_cast<double>(s) * s;
  return toDb(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(w.samples.size(), 1))));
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
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, kRate);
    // Levelled to about -19 dBFS RMS with peaks well under -6 dBFS.
    EXPECT_GT(rmsDb(w), -21.5);
    EXPECT_LT(rmsDb(w), -17.0);
    EXPECT_LE(peakDb(w), -6.0);
    expectSeamless(w, name);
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
  const std::array<BandCase, 6> cases{{{"Purple", true}, {"Gold", true}, {"Yellow", false},
                                       {"Lime", false}, {"Pink", false}, {"Grey", false}}};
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

struct MixCase {
  const char* label;
  const char* suffix;
  std::array<const char*, 7> identities;
};

// Seven performers on one stage, summed as the mixer does and sent through the master bus: the
// soft knee must never have to act. One set takes a loop from each role; the other stacks the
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
    double loudest = 0.0;
    long bent = 0;  // samples the soft clipper had to bend
    for (double x : sum) {
      const auto in = static_cast<float>(x);
      loudest = std::max(loudest, static_cast<double>(std::fabs(in * vrinko::kMasterHeadroom)));
      if (vrinko::masterBus(in) != in * vrinko::kMasterHeadroom) ++bent;
    }
    EXPECT_EQ(bent, 0) << c.label;
    EXPECT_LT(loudest, vrinko::kMasterKnee) << c.label;
    EXPECT_GT(loudest, 0.3) << c.label << ": the mix is far too quiet";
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
