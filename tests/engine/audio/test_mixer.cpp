// The mixer on its own: timed commands land on their exact sample whatever the buffer size,
// late voices stay on the grid, loops wrap, the master bus holds loud mixes under full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/src/mixer.h"
#include "vrinko/audio/master_bus.h"
#include "audio_test_util.h"

namespace vrinko {
namespace {

using testing::rampClip;
using testing::rampValue;

struct MixerRig {
  Mixer mixer{16};
  std::vector<float> out;  // every rendered frame, left channel only
  std::vector<MixerEvent> events;

  void render(std::int64_t frames, int block) {
    std::vector<float> buf(2 * static_cast<std::size_t>(block));
    while (frames > 0) {
      const int n = static_cast<int>(std::min<std::int64_t>(frames, block));
      mixer.renderFrames(buf.data(), n);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(buf[2 * static_cast<std::size_t>(i)], buf[2 * static_cast<std::size_t>(i) + 1]);
        out.push_back(buf[2 * static_cast<std::size_t>(i)]);
      }
      frames -= n;
    }
    MixerEvent e;
    while (mixer.poll(e)) events.push_back(e);
  }

  void start(std::uint32_t slot, const AudioClip& clip, std::int64_t at, bool loop = false) {
    MixerCommand c;
    c.kind = MixerCommand::Kind::Start;
    c.slot = slot;
    c.generation = 1;
    c.at = at;
    c.data = clip.floatSamples();
    c.pcm16 = clip.pcm16Samples();
    c.frames = clip.samples();
    c.channels = clip.channels();
    c.loop = loop;
    ASSERT_TRUE(mixer.post(c));
  }
  void command(MixerCommand::Kind k, std::uint32_t slot, std::int64_t at) {
    MixerCommand c;
    c.kind = k;
    c.slot = slot;
    c.generation = 1;
    c.at = at;
    ASSERT_TRUE(mixer.post(c));
  }
  void params(std::uint32_t slot, std::int64_t at, float volume, bool mute) {
    MixerCommand c;
    c.kind = MixerCommand::Kind::SetParams;
    c.slot = slot;
    c.generation = 1;
    c.at = at;
    c.volume = volume;
    c.mute = mute;
    c.loop = true;
    ASSERT_TRUE(mixer.post(c));
  }
  void listener(std::int64_t at, float value) {
    MixerCommand c;
    c.kind = MixerCommand::Kind::ListenerVolume;
    c.at = at;
    c.value = value;
    ASSERT_TRUE(mixer.post(c));
  }
  void startSeamless(std::uint32_t slot, const AudioClip& clip, std::int64_t at, std::uint32_t generation = 1,
                     std::uint32_t owner = 0) {
    MixerCommand c;
    c.kind = MixerCommand::Kind::Start;
    c.slot = slot;
    c.generation = generation;
    c.at = at;
    c.data = clip.floatSamples();
    c.frames = clip.samples();
    c.tail = clip.tailSamples();
    c.channels = clip.channels();
    c.seamless = true;
    c.owner = owner;
    ASSERT_TRUE(mixer.post(c));
  }
  void seek(std::uint32_t slot, std::int64_t at, std::int64_t frame) {
    MixerCommand c;
    c.kind = MixerCommand::Kind::Seek;
    c.slot = slot;
    c.generation = 1;
    c.at = at;
    c.offset = frame;
    ASSERT_TRUE(mixer.post(c));
  }
};

struct StartCase {
  std::int64_t at;
  int block;
};

class MixerStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(MixerStartTest, VoiceBeginsOnItsSampleWhateverTheBufferSize) {
  const auto [at, block] = GetParam();
  auto clip = rampClip("ramp", 1000);
  MixerRig rig;
  rig.start(0, *clip, at);
  rig.render(at + 1200, block);
  for (std::int64_t i = 0; i < at; ++i) ASSERT_EQ(rig.out[static_cast<std::size_t>(i)], 0.0f) << i;
  for (std::int64_t k = 0; k < 1000; ++k)
    ASSERT_EQ(rig.out[static_cast<std::size_t>(at + k)], rampValue(k) * kMasterHeadroom) << k;
  EXPECT_EQ(rig.out[static_cast<std::size_t>(at + 1000)], 0.0f);
  ASSERT_EQ(rig.events.size(), 2u);
  EXPECT_EQ(rig.events[0].kind, MixerEvent::Kind::Started);
  EXPECT_EQ(rig.events[0].sample, at);
  EXPECT_EQ(rig.events[1].kind, MixerEvent::Kind::Ended);
  EXPECT_EQ(rig.events[1].sample, at + 1000);
}

INSTANTIATE_TEST_SUITE_P(Samples, MixerStartTest,
                         ::testing::Values(StartCase{0, 512}, StartCase{511, 512}, StartCase{512, 512},
                                           StartCase{700, 512}, StartCase{700, 1}, StartCase{700, 333},
                                           StartCase{1999, 64}));

TEST(Mixer, LateVoiceStartsThatManySamplesIntoItsClip) {
  auto clip = rampClip("ramp", 5000);
  MixerRig rig;
  rig.render(1024, 512);
  rig.start(0, *clip, 100);  // its sample is 924 frames in the past
  rig.render(512, 512);
  EXPECT_EQ(rig.out[1024], rampValue(924) * kMasterHeadroom);
  EXPECT_EQ(rig.out[1535], rampValue(1435) * kMasterHeadroom);
  ASSERT_FALSE(rig.events.empty());
  EXPECT_EQ(rig.events[0].sample, 1024);
}

TEST(Mixer, StopBeforeTheStartSampleMeansTheVoiceNeverSounds) {
  auto clip = rampClip("ramp", 100);
  MixerRig rig;
  rig.start(0, *clip, 600);
  rig.command(MixerCommand::Kind::Stop, 0, 300);
  rig.render(1024, 512);
  for (float s : rig.out) ASSERT_EQ(s, 0.0f);
  ASSERT_EQ(rig.events.size(), 1u);
  EXPECT_EQ(rig.events[0].kind, MixerEvent::Kind::Ended);
}

TEST(Mixer, LoopWrapsWithoutAGapAndAStopFadesFromItsSample) {
  auto clip = rampClip("ramp", 300);
  MixerRig rig;
  rig.start(0, *clip, 50, true);
  rig.command(MixerCommand::Kind::Stop, 0, 50 + 1000);
  rig.render(1500, 128);
  for (std::int64_t k = 0; k < 1000; ++k)
    ASSERT_EQ(rig.out[static_cast<std::size_t>(50 + k)], rampValue(k % 300) * kMasterHeadroom) << k;
  // From the stop's sample the voice fades out over kFadeFrames (it keeps wrapping meanwhile) and
  // then ends.
  for (std::int64_t k = 0; k < kFadeFrames; ++k) {
    const float full = rampValue((1000 + k) % 300) * kMasterHeadroom;
    const float heard = rig.out[static_cast<std::size_t>(1050 + k)];
    ASSERT_LT(heard, full) << k;
    ASSERT_GE(heard, 0.0f) << k;
  }
  for (std::size_t i = 1050 + kFadeFrames; i < rig.out.size(); ++i) ASSERT_EQ(rig.out[i], 0.0f);
  ASSERT_EQ(rig.events.size(), 2u);
  EXPECT_EQ(rig.events[1].sample, 1050 + kFadeFrames);
}

TEST(Mixer, CommandsForOneSampleApplyInTheOrderPosted) {
  auto clip = rampClip("ramp", 2000);
  MixerRig rig;
  rig.start(0, *clip, 0);
  rig.command(MixerCommand::Kind::Pause, 0, 400);
  rig.command(MixerCommand::Kind::Resume, 0, 400);  // same sample: the voice never stops
  rig.render(800, 512);
  EXPECT_EQ(rig.out[400], rampValue(400) * kMasterHeadroom);
  EXPECT_EQ(rig.out[799], rampValue(799) * kMasterHeadroom);
}

TEST(Mixer, SevenLoudVoicesStayBelowFullScale) {
  auto loud = testing::constantClip("loud", 1.0f, 4800);
  MixerRig rig;
  for (std::uint32_t v = 0; v < 7; ++v) rig.start(v, *loud, 0);
  rig.render(4800, 512);
  for (float s : rig.out) {
    ASSERT_LE(std::fabs(s), 1.0f);  // never past full scale
    ASSERT_GT(s, 0.95f);  // the soft knee bends, it does not crush
  }
}

// 16-bit clips are converted while mixing: each frame comes out as exactly the float that
// libsndfile makes of it (sample / 32768), through the lane loop and its tail, across the wrap.
class MixerPcm16Test : public ::testing::TestWithParam<int> {};

TEST_P(MixerPcm16Test, SixteenBitVoiceMixesToTheExactFloats) {
  const int channels = GetParam();
  constexpr int kFrames = 37;  // not a multiple of the lane width
  std::vector<std::int16_t> pcm;
  auto value = [](int k) { return static_cast<std::int16_t>(k % 2 ? -1000 * k : 32767 - 700 * k); };
  for (int k = 0; k < kFrames; ++k)
    for (int ch = 0; ch < channels; ++ch) pcm.push_back(value(k));  // left = right: the rig checks it
  MixerRig rig;
  MixerCommand c;
  c.kind = MixerCommand::Kind::Start;
  c.slot = 0;
  c.generation = 1;
  c.at = 5;
  c.pcm16 = pcm.data();
  c.frames = kFrames;
  c.channels = channels;
  c.loop = true;
  ASSERT_TRUE(rig.mixer.post(c));
  rig.render(5 + 3 * kFrames, 16);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(rig.out[static_cast<std::size_t>(i)], 0.0f);
  for (int k = 0; k < 3 * kFrames; ++k)
    ASSERT_EQ(rig.out[static_cast<std::size_t>(5 + k)], static_cast<float>(value(k % kFrames)) * kPcm16Scale * kMasterHeadroom)
        << k;
}

INSTANTIATE_TEST_SUITE_P(Channels, MixerPcm16Test, ::testing::Values(1, 2));

TEST(Mixer, ListenerVolumeSpareVoicesThatIgnoreIt) {
  auto clip = testing::constantClip("c", 0.25f, 2000);
  MixerRig rig;
  rig.start(0, *clip, 0);
  MixerCommand spared;
  spared.kind = MixerCommand::Kind::Start;
  spared.slot = 1;
  spared.generation = 1;
  spared.data = clip->floatSamples();
  spared.frames = clip->samples();
  spared.channels = 1;
  spared.volume = 0.5f;
  spared.ignoreListener = true;
  ASSERT_TRUE(rig.mixer.post(spared));
  MixerCommand quiet;
  quiet.kind = MixerCommand::Kind::ListenerVolume;
  quiet.value = 0;
  quiet.at = 700;
  ASSERT_TRUE(rig.mixer.post(quiet));
  rig.render(1000 + kGainRampFrames, 512);
  EXPECT_EQ(rig.out[699], (0.25f + 0.125f) * kMasterHeadroom);
  EXPECT_LT(rig.out[700], (0.25f + 0.125f) * kMasterHeadroom);  // on its sample it begins to turn down
  EXPECT_GT(rig.out[700], 0.125f * kMasterHeadroom);
  for (std::size_t i = 700 + kGainRampFrames; i < rig.out.size(); ++i) ASSERT_EQ(rig.out[i], 0.125f * kMasterHeadroom) << i;
}

// Every player action that changes a voice's gain, on a low wave with an offset (where a step is
// loudest): around the change, no step between samples may be larger than the wave's own largest
// step there plus a small margin. The margin is what turning the whole level (0.75, times the
// bus's gain) up or down over 5 ms adds to a step; a switch within a sample would step 240 times that.
constexpr double kStepMargin = 0.75 * kMasterHeadroom / 240 + 1e-6;
struct GainChange {
  const char* name;
  bool startMuted;      // the voice begins muted (the reference does not)
  float startListener;  // listener volume before the change (the reference keeps 1)
  void (*change)(MixerRig&, std::int64_t at);
};

class MixerGainChangeTest : public ::testing::TestWithParam<GainChange> {};

TEST_P(MixerGainChangeTest, NoStepLargerThanTheSignalsOwn) {
  const GainChange& g = GetParam();
  constexpr std::int64_t kAt = 3001;  // inside a buffer, not on its edge
  auto wave = testing::waveClip("wave", 480, 20, 0.5f, 0.25f, false);
  MixerRig reference, rig;
  reference.start(0, *wave, 0, true);
  rig.start(0, *wave, 0, true);
  if (g.startMuted) rig.params(0, 0, 1.0f, true);
  if (g.startListener != 1.0f) rig.listener(0, g.startListener);
  g.change(rig, kAt);
  reference.render(kAt + 2 * kGainRampFrames, 256);
  rig.render(kAt + 2 * kGainRampFrames, 256);
  const std::int64_t from = kAt - 64, to = kAt + kGainRampFrames + 64;
  const double own = testing::largestStep(reference.out, from, to);
  EXPECT_LE(testing::largestStep(rig.out, from, to), own + kStepMargin) << g.name;
  // The change did happen: the level afterwards differs from the level before it.
  EXPECT_NE(rig.out[static_cast<std::size_t>(kAt - 1)] == reference.out[static_cast<std::size_t>(kAt - 1)],
            rig.out.back() == reference.out.back())
      << g.name;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, MixerGainChangeTest,
    ::testing::Values(GainChange{"mute", false, 1, [](MixerRig& r, std::int64_t at) { r.params(0, at, 1, true); }},
                      GainChange{"unmute", true, 1, [](MixerRig& r, std::int64_t at) { r.params(0, at, 1, false); }},
                      GainChange{"volume", false, 1, [](MixerRig& r, std::int64_t at) { r.params(0, at, 0.2f, false); }},
                      GainChange{"listener off", false, 1, [](MixerRig& r, std::int64_t at) { r.listener(at, 0); }},
                      GainChange{"listener on", false, 0, [](MixerRig& r, std::int64_t at) { r.listener(at, 1); }},
                      GainChange{"stop", false, 1,
                                 [](MixerRig& r, std::int64_t at) { r.command(MixerCommand::Kind::Stop, 0, at); }},
                      GainChange{"pause", false, 1,
                                 [](MixerRig& r, std::int64_t at) { r.command(MixerCommand::Kind::Pause, 0, at); }},
                      // Paused four wave periods earlier: once resumed it is back in step with the
                      // reference, which tells that the resume happened.
                      GainChange{"resume", false, 1,
                                 [](MixerRig& r, std::int64_t at) {
                                   r.command(MixerCommand::Kind::Pause, 0, at - 4 * 480);
                                   r.command(MixerCommand::Kind::Resume, 0, at);
                                 }},
                      // Half a period on: the wave jumps to its opposite phase.
                      GainChange{"seek", false, 1, [](MixerRig& r, std::int64_t at) { r.seek(0, at, at + 240); }}),
    [](const ::testing::TestParamInfo<GainChange>& param) {
      std::string n = param.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST(Mixer, ASeamlessLoopFadesInFromItsExactStartSample) {
  auto wave = testing::waveClip("loop", 480, 10, 0.5f, 0.25f, true);
  MixerRig rig;
  rig.startSeamless(0, *wave, 1234);
  rig.render(1234 + 4800 + kFadeFrames + 100, 128);
  for (std::int64_t i = 0; i < 1234; ++i) ASSERT_EQ(rig.out[static_cast<std::size_t>(i)], 0.0f) << i;
  // Its first frame is on its sample, a fade's first step up from silence.
  EXPECT_NEAR(rig.out[1234], wave->sampleAt(0) * kMasterHeadroom / kFadeFrames, 1e-7);
  for (std::int64_t k = kFadeFrames; k < 4800; ++k)
    ASSERT_EQ(rig.out[static_cast<std::size_t>(1234 + k)], wave->sampleAt(static_cast<std::size_t>(k)) * kMasterHeadroom) << k;
  ASSERT_FALSE(rig.events.empty());
  EXPECT_EQ(rig.events[0].kind, MixerEvent::Kind::Started);
  EXPECT_EQ(rig.events[0].sample, 1234);
  EXPECT_GT(testing::largestStep(rig.out, 1233, 1234 + kFadeFrames), 0.0);
  EXPECT_LE(testing::largestStep(rig.out, 1233, 1234 + kFadeFrames + 1),
            kStepMargin + testing::largestStep(rig.out, 1234 + kFadeFrames, 1234 + 2 * kFadeFrames));
}

// One loop played once, the next one started on the sample where it ends (a performer's next
// loop): the first runs on into its own start under a fade while the second fades in, so the
// join is as smooth as the waves themselves, and from the end of the fade the second is heard
// exactly.
TEST(Mixer, ALoopThatEndsCrossfadesIntoTheLoopStartingOnItsLastSample) {
  auto one = testing::waveClip("one", 480, 10, 0.5f, 0.25f, true);
  auto two = testing::waveClip("two", 160, 30, 0.3f, -0.2f, true);
  MixerRig rig;
  rig.startSeamless(0, *one, 0);
  rig.startSeamless(1, *two, 4800);
  rig.render(4800 + 2000, 256);
  const double own = std::max(testing::largestStep(rig.out, 4700, 4800),
                              testing::largestStep(rig.out, 4800 + kFadeFrames, 4800 + kFadeFrames + 200));
  EXPECT_LE(testing::largestStep(rig.out, 4790, 4800 + kFadeFrames + 10), own + kStepMargin);
  for (std::int64_t k = kFadeFrames; k < 2000; ++k)
    ASSERT_EQ(rig.out[static_cast<std::size_t>(4800 + k)], two->sampleAt(static_cast<std::size_t>(k)) * kMasterHeadroom) << k;
  bool oneEnded = false;
  for (const MixerEvent& e : rig.events) {
    if (e.kind == MixerEvent::Kind::Ended && e.slot == 0) {
      oneEnded = true;
      EXPECT_EQ(e.sample, 4800 + kFadeFrames);
    }
  }
  EXPECT_TRUE(oneEnded);
}

// A loop with its tail kept apart, played once and followed by the next loop of the same player
// on the sample where it ends: the first start is the loop region exactly (no fade: it was made to
// begin clean), the voice ends on its loop end, its tail sounds exactly under the next loop, and
// a mute sent to the next loop turns the tail down with it.
TEST(Mixer, ALoopsTailRingsOnUnderTheNextLoopAndFollowsItsPlayer) {
  constexpr int kLoop = 4800, kTail = 2400;
  std::vector<float> d(kLoop + kTail);
  for (int i = 0; i < kLoop + kTail; ++i) {
    const double decay = i < kLoop ? 1.0 : std::exp(-static_cast<double>(i - kLoop) / 600.0);
    d[static_cast<std::size_t>(i)] = static_cast<float>(0.4 * decay * std::sin(6.283185307179586 * i / 480.0 + 0.3));
  }
  auto clip = AudioClip::fromSamples("tailed", 1, 48000, std::move(d));
  clip->setLoopWithTail(kLoop);
  ASSERT_EQ(clip->samples(), kLoop);
  ASSERT_EQ(clip->tailSamples(), kTail);
  constexpr std::int64_t kMuteAt = 1000;  // into the second loop, inside the first one's tail
  MixerRig rig;
  rig.startSeamless(0, *clip, 100, 1, 7);
  rig.startSeamless(1, *clip, 100 + kLoop, 1, 7);
  rig.params(1, 100 + kLoop + kMuteAt, 1.0f, true);
  rig.render(100 + 2 * kLoop + kTail, 256);
  for (std::int64_t k = 0; k < kLoop; ++k)
    ASSERT_EQ(rig.out[static_cast<std::size_t>(100 + k)], clip->sampleAt(static_cast<std::size_t>(k)) * kMasterHeadroom) << k;
  for (std::int64_t k = 0; k < kMuteAt; ++k) {
    const float both = clip->sampleAt(static_cast<std::size_t>(k)) * kMasterHeadroom +
                       clip->sampleAt(static_cast<std::size_t>(kLoop + k)) * kMasterHeadroom;
    ASSERT_NEAR(rig.out[static_cast<std::size_t>(100 + kLoop + k)], both, 1e-6) << k;
  }
  for (std::size_t i = 100 + kLoop + kMuteAt + kGainRampFrames; i < rig.out.size(); ++i) ASSERT_EQ(rig.out[i], 0.0f) << i;
  bool firstEnded = false;
  for (const MixerEvent& e : rig.events)
    if (e.kind == MixerEvent::Kind::Ended && e.slot == 0) {
      firstEnded = true;
      EXPECT_EQ(e.sample, 100 + kLoop) << "a tail is not part of its voice";
    }
  EXPECT_TRUE(firstEnded);
}

TEST(Mixer, AClipThatIsNotALoopStillStartsAndEndsAsItWasMade) {
  auto wave = testing::waveClip("shot", 480, 2, 0.5f, 0.25f, false);
  MixerRig rig;
  rig.start(0, *wave, 10);
  rig.render(10 + 960 + 100, 64);
  EXPECT_EQ(rig.out[10], wave->sampleAt(0) * kMasterHeadroom);
  EXPECT_EQ(rig.out[10 + 959], wave->sampleAt(959) * kMasterHeadroom);
  EXPECT_EQ(rig.out[10 + 960], 0.0f);
  ASSERT_EQ(rig.events.size(), 2u);
  EXPECT_EQ(rig.events[1].sample, 10 + 960);
}

}  // namespace
}  // namespace vrinko
