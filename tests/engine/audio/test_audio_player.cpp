// Audio players in a fixed-step world with lockstep offline output: every start, stop, pause,
// mute and listener-volume change lands on the output sample of its callback's due time.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "audio_test_util.h"
#include "audio_world_fixture.h"
#include "vrinko/audio/gain_ramps.h"
#include "vrinko/audio/master_bus.h"
#include "vrinko/core/reflect.h"
#include "vrinko/core/routine.h"

namespace vrinko::testing {
namespace {

using AudioPlayerTest = AudioWorldTest;

TEST_F(AudioPlayerTest, VoicesStartedInOneCallbackShareTheirSample) {
  auto* a = player("Singer_A");
  auto* b = player("Singer_B");
  a->clip = constantClip("loopA", 0.25f, 4800);
  b->clip = constantClip("loopB", 0.125f, 4800);
  double frameTimeAtCall = -1;
  timeline_->at(0.37, [&] {
    frameTimeAtCall = world_->time().time;
    a->play();
    b->play();
  });
  runUntil(0.6);
  // The call ran inside a later frame; the voices still start on the sample of 0.37 s.
  EXPECT_NE(frameTimeAtCall, 0.37);
  const auto rows = voiceLog();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].sample, sampleOf(0.37));
  EXPECT_EQ(rows[1].sample, sampleOf(0.37));
  EXPECT_EQ(rows[0].clip, "loopA");
  EXPECT_EQ(rows[1].object, "Singer_B");
  EXPECT_EQ(out(sampleOf(0.37) - 1), 0.0f);
  EXPECT_EQ(out(sampleOf(0.37)), 0.375f * kMasterHeadroom);
}

TEST_F(AudioPlayerTest, ScheduledStartFollowsAPlayByExactlyTheGivenTime) {
  auto* first = player("First");
  auto* second = player("Second");
  first->clip = constantClip("one", 0.25f, 100);
  second->clip = constantClip("two", 0.25f, 100);
  timeline_->at(0.2, [&] {
    first->play();
    second->playScheduled(engine_->dspTime() + 0.5);
    EXPECT_TRUE(second->isPlaying());  // waiting for its sample counts as playing
  });
  runUntil(1.0);
  const auto rows = voiceLog();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].sample - rows[0].sample, 24000);
}

// A performer restarts its loop from a routine that waits one loop length each time.
class LoopRestarter : public Component {
 public:
  AudioPlayer* player = nullptr;
  double loopLength = 0;
  int restarts = 0;
  void start() override { startRoutine(run()); }

 private:
  Routine run() {
    player->play();
    for (int i = 0; i < restarts; ++i) {
      co_await wait::seconds(loopLength);
      player->play();
    }
  }
};

TEST_F(AudioPlayerTest, ALoopRestartedAThousandTimesDoesNotDrift) {
  constexpr std::int64_t kLoopSamples = 16881;  // 0.3516875 s: not a whole number of frames
  auto* p = player("Performer");
  p->clip = constantClip("beat", 0.25f, 960);
  auto* r = p->object().addComponent<LoopRestarter>();
  r->player = p;
  r->loopLength = static_cast<double>(kLoopSamples) / 48000.0;
  r->restarts = 1000;
  runUntil(1000 * r->loopLength + 0.2);
  const auto rows = voiceLog();
  ASSERT_EQ(rows.size(), 1001u);
  EXPECT_EQ(rows.back().sample - rows.front().sample, 1000 * kLoopSamples);
  for (std::size_t i = 1; i < rows.size(); ++i)
    ASSERT_EQ(rows[i].sample - rows[i - 1].sample, kLoopSamples) << "restart " << i;
}

TEST_F(AudioPlayerTest, ListenerVolumeZeroSilencesAllButTheIgnoringPlayer) {
  auto* stage = player("Stage");
  auto* jumpscare = player("Jumpscare");
  stage->clip = constantClip("stage", 0.25f, 48000);
  stage->loop = true;
  jumpscare->clip = constantClip("scream", 0.125f, 48000);
  jumpscare->ignoreListenerVolume = true;
  timeline_->at(0.1, [&] {
    stage->play();
    jumpscare->play();
  });
  timeline_->at(0.5, [&] { engine_->setListenerVolume(0); });
  timeline_->at(0.8, [&] { engine_->setListenerVolume(1); });
  runUntil(1.0);
  // Each change turns the stage down (or up) over a few milliseconds from its sample.
  EXPECT_EQ(out(sampleOf(0.5) - 1), 0.375f * kMasterHeadroom);
  for (std::int64_t s = sampleOf(0.5) + kGainRampFrames; s < sampleOf(0.8); ++s)
    ASSERT_EQ(out(s), 0.125f * kMasterHeadroom) << s;
  EXPECT_EQ(out(sampleOf(0.8) - 1), 0.125f * kMasterHeadroom);
  EXPECT_EQ(out(sampleOf(0.8) + kGainRampFrames), 0.375f * kMasterHeadroom);
  EXPECT_EQ(engine_->listenerVolume(), 1.0f);
}

// A loop with its tail kept apart: the tail rings on under what follows, but it belongs to its
// player. Muting the player turns its last loop's tail down with it while another player's tail
// rings on, and a player whose loop has ended is not playing while its tail sounds.
TEST_F(AudioPlayerTest, ALoopsTailRingsOnButBelongsToItsPlayer) {
  std::vector<float> d(4800, 0.25f);  // 0.1 s of loop, then 0.05 s of tail
  d.resize(7200, 0.125f);
  auto clip = AudioClip::fromSamples("tailed", 1, 48000, std::move(d));
  clip->setLoopWithTail(4800);
  auto* a = player("A");
  auto* b = player("B");
  bool bPlayingInItsTail = true, aPlaying = false;
  timeline_->at(0.1, [&] {
    a->playOneShot(clip);
    b->playOneShot(clip);
  });
  timeline_->at(0.2, [&] { a->playOneShot(clip); });  // on the sample where A's first loop ends
  timeline_->at(0.21, [&] { a->setMute(true); });
  // Output runs kDelay behind the game's time: at 0.26 the output is inside B's tail.
  timeline_->at(0.26, [&] {
    bPlayingInItsTail = b->isPlaying();
    aPlaying = a->isPlaying();
  });
  runUntil(0.4);
  EXPECT_FALSE(bPlayingInItsTail);
  EXPECT_TRUE(aPlaying);
  EXPECT_EQ(out(sampleOf(0.1)), 0.5f * kMasterHeadroom);  // two loops, clean from their start
  // A's second loop over A's and B's tails.
  for (std::int64_t s = sampleOf(0.2); s < sampleOf(0.21); ++s) ASSERT_EQ(out(s), 0.5f * kMasterHeadroom) << s;
  // Muted, A takes its tail down with it; B's tail rings on to its end.
  for (std::int64_t s = sampleOf(0.21) + kGainRampFrames; s < sampleOf(0.25); ++s)
    ASSERT_EQ(out(s), 0.125f * kMasterHeadroom) << s;
  for (std::int64_t s = sampleOf(0.25); s < sampleOf(0.35); ++s) ASSERT_EQ(out(s), 0.0f) << s;
  EXPECT_EQ(voiceLog().size(), 3u);
}

// A tail outlives its voice, and still belongs to its player: the player's mute or stop reaches
// it at once, also when no voice of the player sounds any more — given on the very sample its loop
// ends (a mute in the frame of a loop boundary, made before that boundary's next loop is started),
// or later, while only the tail rings.
struct TailCase {
  const char* name;
  double at;      // when the player is told
  bool stop;      // stop the player (else mute it)
  bool nextLoop;  // the next loop is started in the same callback, after the word
};

class TailFollowsItsPlayer : public AudioWorldTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(TailFollowsItsPlayer, FromTheSampleOfTheWord) {
  const TailCase& c = GetParam();
  std::vector<float> d(4800, 0.25f);  // 0.1 s of loop, then 0.05 s of tail
  d.resize(7200, 0.125f);
  auto clip = AudioClip::fromSamples("tailed", 1, 48000, std::move(d));
  clip->setLoopWithTail(4800);
  auto* a = player("A");
  timeline_->at(0.1, [&] { a->playOneShot(clip); });
  timeline_->at(c.at, [&] {
    if (c.stop) a->stop();
    else a->setMute(true);
    if (c.nextLoop) a->playOneShot(clip);
  });
  runUntil(0.4);
  EXPECT_EQ(out(sampleOf(c.at) - 1), (c.at > 0.2 ? 0.125f : 0.25f) * kMasterHeadroom) << "it sounded up to the word";
  const std::int64_t quiet = sampleOf(c.at) + (c.stop ? kFadeFrames : kGainRampFrames);
  for (std::int64_t s = quiet; s < sampleOf(0.35); ++s) ASSERT_EQ(out(s), 0.0f) << s;
}

INSTANTIATE_TEST_SUITE_P(Words, TailFollowsItsPlayer,
                         ::testing::Values(TailCase{"mute_on_the_loop_end_before_the_next_loop", 0.2, false, true},
                                           TailCase{"mute_in_the_tail", 0.22, false, false},
                                           TailCase{"stop_in_the_tail", 0.22, true, false},
                                           TailCase{"stop_on_the_loop_end", 0.2, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioPlayerTest, MutedVoiceKeepsItsPositionAndIsSilent) {
  auto* p = player("Slot");
  p->clip = rampClip("ramp", 96000);
  double timeEarly = 0, timeLate = 0;
  bool playingWhileMuted = false;
  timeline_->at(0.1, [&] { p->play(); });
  timeline_->at(0.3, [&] { p->setMute(true); });
  timeline_->at(0.4, [&] { timeEarly = p->time(); playingWhileMuted = p->isPlaying(); });
  timeline_->at(0.5, [&] { timeLate = p->time(); });
  timeline_->at(0.6, [&] { p->mute = false; });  // a plain field write reaches the mixer too
  runUntil(1.0);
  EXPECT_TRUE(playingWhileMuted);
  EXPECT_GT(timeLate, timeEarly + 0.09);
  const std::int64_t start = sampleOf(0.1);
  EXPECT_EQ(out(sampleOf(0.3) - 1), rampValue(sampleOf(0.3) - 1 - start) * kMasterHeadroom);
  for (std::int64_t s = sampleOf(0.3) + kGainRampFrames; s < sampleOf(0.6); ++s) ASSERT_EQ(out(s), 0.0f) << s;
  // The field write is picked up at the end of the frame that made it; from then on the voice
  // sounds where it would have been had it never been muted.
  const std::int64_t back = sampleOf(0.6) + 48000 / 60 + 1 + kGainRampFrames;
  EXPECT_EQ(out(back + 10), rampValue(back + 10 - start) * kMasterHeadroom);
}

TEST_F(AudioPlayerTest, OneShotsOverlapAndStopWithTheirPlayer) {
  auto* p = player("Board");
  auto hit = constantClip("hit", 0.25f, 48000);
  bool playingBeforeStop = false, playingAfterStop = true;
  timeline_->at(0.1, [&] { p->playOneShot(hit); });
  timeline_->at(0.2, [&] { p->playOneShot(hit, 0.5f); });
  timeline_->at(0.4, [&] {
    playingBeforeStop = p->isPlaying();
    p->stop();
    playingAfterStop = p->isPlaying();
  });
  runUntil(0.8);
  EXPECT_EQ(out(sampleOf(0.2) - 1), 0.25f * kMasterHeadroom);
  EXPECT_EQ(out(sampleOf(0.2)), (0.25f + 0.125f) * kMasterHeadroom);
  EXPECT_EQ(out(sampleOf(0.4) - 1), (0.25f + 0.125f) * kMasterHeadroom);
  for (std::int64_t s = sampleOf(0.4) + kFadeFrames; s < sampleOf(0.8) - kDelay; ++s) ASSERT_EQ(out(s), 0.0f) << s;
  EXPECT_TRUE(playingBeforeStop);
  EXPECT_FALSE(playingAfterStop);
  EXPECT_EQ(voiceLog().size(), 2u);
}

TEST_F(AudioPlayerTest, PauseAndResumeContinueFromTheSameSample) {
  auto* p = player("Library");
  p->clip = rampClip("beat", 96000);
  double timeA = -1, timeB = -2;
  bool playingWhilePaused = true;
  timeline_->at(0.1, [&] { p->play(); });
  timeline_->at(0.3, [&] { p->pause(); });
  timeline_->at(0.5, [&] { timeA = p->time(); playingWhilePaused = p->isPlaying(); });
  timeline_->at(0.6, [&] { timeB = p->time(); });
  timeline_->at(0.7, [&] { p->unPause(); });
  runUntil(1.0);
  const std::int64_t start = sampleOf(0.1);
  const std::int64_t heldAt = sampleOf(0.3) - start;  // clip frame where the pause caught it
  EXPECT_FALSE(playingWhilePaused);
  EXPECT_EQ(timeA, timeB);
  EXPECT_EQ(timeA, static_cast<double>(heldAt) / 48000);
  // The pause fades out over kFadeFrames from its sample (the position it holds is still that
  // sample's), the resume fades back in from the held frame.
  for (std::int64_t k = 0; k + 1 < kFadeFrames; ++k) {
    ASSERT_LT(out(sampleOf(0.3) + k), rampValue(heldAt + k) * kMasterHeadroom) << k;
    ASSERT_GT(out(sampleOf(0.3) + k), 0.0f) << k;
    ASSERT_LT(out(sampleOf(0.7) + k), rampValue(heldAt + k) * kMasterHeadroom) << k;
    ASSERT_GT(out(sampleOf(0.7) + k), 0.0f) << k;
  }
  for (std::int64_t s = sampleOf(0.3) + kFadeFrames - 1; s < sampleOf(0.7); ++s) ASSERT_EQ(out(s), 0.0f) << s;
  for (std::int64_t k = kFadeFrames - 1; k < 1000; ++k)
    ASSERT_EQ(out(sampleOf(0.7) + k), rampValue(heldAt + k) * kMasterHeadroom) << k;
}

TEST_F(AudioPlayerTest, FilterSeesExactlyWhatTheOutputGets) {
  auto* a = player("A");
  auto* b = player("B");
  a->clip = rampClip("ramp", 30000);
  b->clip = constantClip("loud", 0.9f, 30000);  // loud enough to reach the master bus's knee
  timeline_->at(0.05, [&] { a->play(); });
  timeline_->at(0.13, [&] { b->play(); b->playOneShot(b->clip); });
  runUntil(1.0);
  engine_->shutdown();
  SF_INFO info{};
  SNDFILE* f = sf_open((dir_ / "mix.wav").string().c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.samplerate, 48000);
  ASSERT_EQ(info.channels, 2);
  std::vector<float> wav(static_cast<std::size_t>(info.frames) * 2);
  sf_readf_float(f, wav.data(), info.frames);
  sf_close(f);
  ASSERT_EQ(static_cast<std::size_t>(info.frames), left_.size());
  EXPECT_EQ(info.frames, engine_->renderedSamples());
  bool knee = false;
  for (std::size_t i = 0; i < left_.size(); ++i) {
    ASSERT_EQ(wav[2 * i], left_[i]) << i;
    ASSERT_EQ(wav[2 * i + 1], right_[i]) << i;
    knee = knee || left_[i] > kMasterKnee;
  }
  EXPECT_TRUE(knee);
}

// A user of a player found along its parent chain, nearest first (a slot, a performer).
class PlayerUser : public Component {
 public:
  AudioPlayer* player() const {
    auto found = object().getComponentsInParent<AudioPlayer>();
    return found.empty() ? nullptr : found.front();
  }
};

TEST_F(AudioPlayerTest, APlayerOnAnAncestorIsSharedByItsUsers) {
  auto* holderPlayer = player("Holder");
  Object* holder = &holderPlayer->object();
  auto* slot = world_->createObject("Slot", holder)->addComponent<PlayerUser>();
  auto* performer = world_->createObject("Performer", holder)->addComponent<PlayerUser>();
  ASSERT_EQ(slot->player(), holderPlayer);
  ASSERT_EQ(performer->player(), holderPlayer);
  holderPlayer->clip = constantClip("song", 0.25f, 96000);
  timeline_->at(0.1, [&] { performer->player()->play(); });
  timeline_->at(0.3, [&] { slot->player()->setMute(true); });
  runUntil(0.8);
  EXPECT_EQ(out(sampleOf(0.3) - 1), 0.25f * kMasterHeadroom);
  for (std::int64_t s = sampleOf(0.3) + kGainRampFrames; s < sampleOf(0.8) - kDelay; ++s) ASSERT_EQ(out(s), 0.0f) << s;
  EXPECT_TRUE(holderPlayer->isPlaying());
  const auto rows = voiceLog();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].object, "Holder");
}

TEST_F(AudioPlayerTest, DisablingStopsAndEnablingPlaysOnAwake) {
  Object* ambient = world_->createObject("Ambient");
  ambient->setActive(false);
  auto* p = ambient->addComponent<AudioPlayer>();
  p->clip = constantClip("wind", 0.25f, 96000);
  p->loop = true;
  ambient->setActive(true);
  EXPECT_TRUE(p->isPlaying());  // playOnAwake is on by default
  p->object().setActive(false);
  EXPECT_FALSE(p->isPlaying());
}

}  // namespace
}  // namespace vrinko::testing

namespace vrinko::testing {
namespace {

TEST(AudioPlayerType, SceneFilesCanSetEveryField) {
  const TypeInfo* info = TypeRegistry::instance().find("AudioPlayer");
  ASSERT_NE(info, nullptr);
  for (const char* field : {"clip", "volume", "mute", "loop", "playOnAwake", "ignoreListenerVolume"})
    EXPECT_NE(info->field(field), nullptr) << field;
  ASSERT_TRUE(info->create);
  EXPECT_NE(dynamic_cast<AudioPlayer*>(info->create().get()), nullptr);
}

}  // namespace
}  // namespace vrinko::testing
