// The frame-key player: loops held or cut by the loop timer, both key timing modes, the loop
// chaining, the frame triggers and the sprite replacement.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/animation/animation_test.h"
#include "performer_world.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game::testing {
namespace {

using Loop = AnimationTest::Loop;

// Builds one performer object with a sprite renderer, an audio player and the frame-key player,
// then runs simulated time and compares what is shown, heard and raised with times worked out by
// hand. A test sets the key lists and the loop length first, starts the player from a scheduled
// call, and moves on with runUntil. The listeners added in SetUp log each loop start with its due
// time and count the frame index events, so timing can be checked apart from the pictures.
class FrameKeyPlayer : public PerformerWorld {
 protected:
  void SetUp() override {
    PerformerWorld::SetUp();
    Object* o = world_->createObject("Performer");
    renderer_ = o->addComponent<SpriteRenderer>();
    player_ = o->addComponent<AudioPlayer>();
    // Voices should come from the loops and their triggers alone, because several tests compare
    // the exact number that voices() returns.
    player_->playOnAwake = false;
    anim_ = o->addComponent<AnimationTest>();
    anim_->spriteRenderer = renderer_;
    anim_->audioSource = player_;
    anim_->sound1 = clip("sound1");
    anim_->sound2 = clip("sound2");
    // Applies to keys authored with duration 0 when frame time is accumulated; the 0.25 expected
    // by AccumulatedDefaultIsMinDuration comes from here.
    anim_->minDuration = 0.25f;
    // Records the due time of the running call, not the time of the frame it ran on, so tests can
    // compare loop starts exactly, such as 3.5, wherever the frames fall.
    anim_->onLoopStart.add([this](Loop l) { loopStarts_.push_back({world_->time().dueTime(), l}); });
    anim_->onFrameIndexIncreased.add([this] { ++frameIndexEvents_; });
  }

  // A sequence of keys named prefix0, prefix1, ... with the given durations.
  static std::vector<AnimatioKey> keysOf(const std::string& prefix, std::vector<float> durations) {
    std::vector<AnimatioKey> out;
    // Numbering starts at 0, so prefix "a" with two durations gives a0 and a1, and the name of the
    // shown sprite tells its place in the sequence.
    for (std::size_t i = 0; i < durations.size(); ++i) out.push_back({sprite(prefix + std::to_string(i)), durations[i]});
    return out;
  }
  // Starts loop 1 at exactly this game time (a scheduled call, so its due time is that time).
  void playLoop1At(double t) {
    anim_->invoke([this] { anim_->Play_1(); }, t);
  }
  // Gives an empty name while no sprite is set, so a comparison fails cleanly instead of reading
  // through null.
  std::string shown() const { return renderer_->sprite ? renderer_->sprite->name : ""; }

  struct LoopStart {
    double due;
    Loop loop;
  };
  SpriteRenderer* renderer_ = nullptr;
  AudioPlayer* player_ = nullptr;
  AnimationTest* anim_ = nullptr;
  // One entry per loop start, in the order they were raised; an empty key sequence still adds its
  // entry.
  std::vector<LoopStart> loopStarts_;
  int frameIndexEvents_ = 0;
};

// Started at 0.5 s, the three keys take 1.5 s and are used up near 2.0 s, while the loop timer
// runs to 0.5 + 3.0 = 3.5 s. The checks at 2.2, 3.45 and 3.55 s fall after the last key, just
// before the timer ends and just after it.
TEST_F(FrameKeyPlayer, ShortLoopHoldsItsLastKeyUntilTheLoopTimeEnds) {
  anim_->maxLoopLength = 3.0f;
  anim_->animationKeys1 = keysOf("a", {0.5f, 0.5f, 0.5f});
  anim_->animationKeys2 = keysOf("b", {0.5f, 0.5f});
  playLoop1At(0.5);
  runUntil(0.51);
  EXPECT_EQ(shown(), "a0");
  EXPECT_TRUE(anim_->isPlaying);
  runUntil(2.2);  // the keys ran out at about 1.5 s
  EXPECT_EQ(shown(), "a2");
  EXPECT_FALSE(anim_->isPlaying);
  // The index is back at 0 although a2 is still on screen, so once the keys have run out
  // currentKeyIndex no longer tells which picture is shown.
  EXPECT_EQ(anim_->currentKeyIndex, 0);
  runUntil(3.45);
  EXPECT_EQ(shown(), "a2") << "held until the loop time is over";
  runUntil(3.55);
  EXPECT_EQ(shown(), "b0");
  EXPECT_EQ(anim_->currentLoop, Loop::Loop2);
  ASSERT_EQ(loopStarts_.size(), 2u);
  EXPECT_DOUBLE_EQ(loopStarts_[1].due, 3.5);
}

// The keys would need 1.8 s and a2 would be due at 1.2 s, but the timer ends at 1.0 s. At 0.9 s
// the picture is therefore a1, shown since about 0.6 s.
TEST_F(FrameKeyPlayer, LongLoopIsCutAtTheLoopLength) {
  anim_->maxLoopLength = 1.0f;
  anim_->animationKeys1 = keysOf("a", {0.6f, 0.6f, 0.6f});
  anim_->animationKeys2 = keysOf("b", {0.6f, 0.6f, 0.6f});
  playLoop1At(0);
  runUntil(0.9);
  EXPECT_EQ(shown(), "a1");
  runUntil(1.05);
  EXPECT_EQ(shown(), "b0") << "loop 2 starts on time; key a2 is never shown";
  // The new loop counts from its own first key; the index 1 that the cut loop had reached must not
  // carry over.
  EXPECT_EQ(anim_->currentKeyIndex, 0);
}

// When each key advance happens, for each timing mode.
struct KeyTimingCase {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores and
  // must be unique in the suite.
  const char* name;
  bool frameRateBased;
  // Divides the key length when frame time is accumulated (0.5 s at speed 2 lasts 0.25 s) and has
  // no effect in the frame-rate mode.
  float animationSpeed;
  float authoredDuration;  // 0: the player's default applies
  double expectedKeyLength;
};

class KeyTiming : public FrameKeyPlayer, public ::testing::WithParamInterface<KeyTimingCase> {};

// Every case starts at 1.0 s and expects advance i at 1.0 + i * expectedKeyLength. The frame-rate
// mode is held to 1e-5 s, the accumulating mode only to one and a half frames, because there an
// advance has to wait for a frame.
TEST_P(KeyTiming, KeysAdvanceAfterTheirEffectiveDuration) {
  const auto& c = GetParam();
  anim_->frameRateBased = c.frameRateBased;
  anim_->animationSpeed = c.animationSpeed;
  anim_->maxLoopLength = 5.0f;
  // Forty equal keys are far more than the four advances looked at, so the sequence can't run out.
  // The longest case needs 4.5 * 0.5 = 2.25 s, well inside the 5 s loop, so the timer can't cut it
  // either.
  anim_->animationKeys1 = keysOf("k", std::vector<float>(40, c.authoredDuration));
  std::vector<double> advances;
  anim_->onFrameIndexIncreased.add([&] { advances.push_back(world_->time().dueTime()); });
  playLoop1At(1.0);
  // Stops half a key after the fourth advance, so an advance that comes slightly early or late
  // does not change the count.
  runUntil(1.0 + 4.5 * c.expectedKeyLength);
  // The first entry is the loop start; the rest are key advances.
  ASSERT_EQ(advances.size(), 5u);
  for (std::size_t i = 1; i < advances.size(); ++i) {
    const double expected = 1.0 + static_cast<double>(i) * c.expectedKeyLength;
    if (c.frameRateBased)  // waits resume exactly on their due time
      EXPECT_NEAR(advances[i], expected, 1e-5) << "advance " << i;
    else  // accumulated frame time: on the frame that crosses the duration
      EXPECT_NEAR(advances[i], expected, 1.5 / kFps) << "advance " << i;
  }
  // Indices start at 0, so four advances lead to the fifth key.
  EXPECT_EQ(anim_->currentKeyIndex, 4);
}

// The cases pair up: a duration of 0 becomes 0.25 s in one mode and 1/29 s in the other, and speed
// 2 shortens the keys in one mode but leaves 0.3 s as it is in the other.
INSTANTIATE_TEST_SUITE_P(
    Modes, KeyTiming,
    ::testing::Values(KeyTimingCase{"AccumulatedAuthored", false, 1.0f, 0.5f, 0.5},
                      KeyTimingCase{"AccumulatedDefaultIsMinDuration", false, 1.0f, 0.0f, 0.25},
                      KeyTimingCase{"AccumulatedDoubleSpeedHalvesKeys", false, 2.0f, 0.5f, 0.25},
                      KeyTimingCase{"FrameRateAuthored", true, 1.0f, 0.3f, 0.3},
                      KeyTimingCase{"FrameRateDefaultIsOneOverFps", true, 1.0f, 0.0f, 1.0 / 29.0},
                      KeyTimingCase{"FrameRateIgnoresSpeed", true, 2.0f, 0.3f, 0.3}),
    [](const auto& p) { return std::string(p.param.name); });

// At speed 2 each half-second key lasts 0.25 s, so the keys are done after 0.5 s, yet the loops
// still start at 0, 2, 4 and 6 s. Running to 6.1 s takes in the fourth start.
TEST_F(FrameKeyPlayer, DoubleSpeedDoesNotChangeTheLoopLength) {
  anim_->animationSpeed = 2.0f;
  anim_->maxLoopLength = 2.0f;
  anim_->animationKeys1 = keysOf("a", {0.5f, 0.5f});
  anim_->animationKeys2 = keysOf("b", {0.5f, 0.5f});
  playLoop1At(0);
  runUntil(6.1);
  ASSERT_EQ(loopStarts_.size(), 4u);
  for (std::size_t i = 0; i < loopStarts_.size(); ++i) EXPECT_DOUBLE_EQ(loopStarts_[i].due, 2.0 * static_cast<double>(i));
}

// Starts fall at 0.25, 5.25 and so on up to 30.25 s, which makes seven by 30.5 s.
TEST_F(FrameKeyPlayer, LoopsAlternateAndTheirSoundsStartExactlyOneLoopApart) {
  anim_->maxLoopLength = 5.0f;
  anim_->animationKeys1 = keysOf("a", {0.5f, 0.5f});
  anim_->animationKeys2 = keysOf("b", {0.5f, 0.5f});
  playLoop1At(0.25);
  runUntil(30.5);
  ASSERT_EQ(loopStarts_.size(), 7u);
  for (std::size_t i = 0; i < loopStarts_.size(); ++i)
    EXPECT_EQ(loopStarts_[i].loop, i % 2 == 0 ? Loop::Loop1 : Loop::Loop2) << i;
  // The comparison relies on voices() listing the voices in the order they started. Distances are
  // taken from the first voice, so a constant offset before the first sound doesn't matter.
  const auto all = voices();
  ASSERT_EQ(all.size(), 7u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].clip, i % 2 == 0 ? "sound1" : "sound2") << i;
    // 5.0 s = 240000 samples: no drift from one loop to the next.
    EXPECT_EQ(all[i].sample - all[0].sample, static_cast<std::int64_t>(i) * 240000) << i;
  }
}

TEST_F(FrameKeyPlayer, StartedOnLoop2ThenAlternates) {
  anim_->maxLoopLength = 1.0f;
  anim_->animationKeys1 = keysOf("a", {0.5f});
  anim_->animationKeys2 = keysOf("b", {0.5f});
  // What the performer does for a "Loop2" boundary.
  anim_->invoke([this] {
    // PlayLoop is handed keys and a sound but no loop, so currentLoop has to be set before the
    // call; the first recorded start is expected to report Loop2.
    anim_->currentLoop = Loop::Loop2;
    anim_->PlayLoop(anim_->animationKeys2, anim_->sound2);
  }, 0.0);
  runUntil(2.5);
  ASSERT_EQ(loopStarts_.size(), 3u);
  EXPECT_EQ(loopStarts_[0].loop, Loop::Loop2);
  EXPECT_EQ(loopStarts_[1].loop, Loop::Loop1);
  EXPECT_EQ(loopStarts_[2].loop, Loop::Loop2);
}

TEST_F(FrameKeyPlayer, FrameIndexEventAtLoopStartEachAdvanceAndLoopEnd) {
  anim_->maxLoopLength = 2.0f;
  anim_->animationKeys1 = keysOf("a", {0.25f, 0.25f, 0.25f});
  anim_->animationKeys2 = {};  // an empty sequence raises nothing
  playLoop1At(0);
  runUntil(1.5);
  EXPECT_EQ(frameIndexEvents_, 3);  // start, two advances (reaching the end raises nothing)
  runUntil(2.1);
  EXPECT_EQ(frameIndexEvents_, 4);  // loop 1's end; loop 2 is empty
  runUntil(4.1);
  EXPECT_EQ(frameIndexEvents_, 5) << "loop 2's end raises nothing, loop 1's start does";
  EXPECT_EQ(loopStarts_.size(), 3u) << "an empty sequence still runs its loop time";
}

// Loop 2 has 1.25 s of keys in a 1.0 s loop, so the timer ends it while keys are left; isPlaying
// must be false even then. Running to 4.0 s leaves two more loop lengths in which an unwanted
// start would show up.
TEST_F(FrameKeyPlayer, WithoutInfiniteLoopStopsAfterLoop2) {
  anim_->infiniteLoop = false;
  anim_->maxLoopLength = 1.0f;
  anim_->animationKeys1 = keysOf("a", {0.25f, 0.25f});
  anim_->animationKeys2 = keysOf("b", {0.25f, 0.25f, 0.25f, 0.25f, 0.25f});
  int loop1Ends = 0, loop2Ends = 0;
  anim_->onLoop1End.add([&] { ++loop1Ends; });
  anim_->onLoop2End.add([&] { ++loop2Ends; });
  playLoop1At(0);
  runUntil(4.0);
  EXPECT_EQ(loop1Ends, 1);
  EXPECT_EQ(loop2Ends, 1);
  EXPECT_FALSE(anim_->isPlaying);
  // The player has already turned back to Loop1 although nothing is started, as the two recorded
  // starts below confirm.
  EXPECT_EQ(anim_->currentLoop, Loop::Loop1);
  EXPECT_EQ(loopStarts_.size(), 2u);
  EXPECT_EQ(voices().size(), 2u);
}

// The performer goes down at 0.5 s, in the middle of loop 1, so the change to loop 2 due at 1.0 s
// must not happen. By 3.0 s a player that carried on would have raised more starts and voices.
TEST_F(FrameKeyPlayer, ALeavingPerformerStartsNoFurtherLoop) {
  anim_->maxLoopLength = 1.0f;
  anim_->animationKeys1 = keysOf("a", {0.25f});
  anim_->animationKeys2 = keysOf("b", {0.25f});
  playLoop1At(0);
  anim_->invoke([this] { anim_->setIsDown(true); }, 0.5);
  // Capture has to be on before the world runs, because the expected line is logged during the
  // run.
  Log::beginCapture();
  runUntil(3.0);
  const auto lines = Log::endCapture();
  // The text is compared as a whole, so rewording the log message breaks this test.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) { return l.text == "IS Down !!"; }));
  EXPECT_EQ(loopStarts_.size(), 1u);
  EXPECT_EQ(voices().size(), 1u);
}

// Two triggers look for their key in different ways, by index and by picture name, and a third
// repeats the second. The loops start at 0, 2 and 4 s, so the loop 1 trigger gets two chances and
// the loop 2 trigger one.
TEST_F(FrameKeyPlayer, FrameTriggersFireOncePerMatchingLoop) {
  anim_->maxLoopLength = 2.0f;
  anim_->animationKeys1 = keysOf("a", {0.5f, 0.5f, 0.5f});
  anim_->animationKeys2 = keysOf("b", {0.5f, 0.5f, 0.5f});
  AnimationTest::SoundAndFrame byIndex;
  byIndex.loop = Loop::Loop1;
  byIndex.clip = clip("clap");
  // With this set, frameName is read as a key index counted from 0, so "2" means the third key,
  // a2. The other trigger leaves it unset and names the picture b1 itself.
  byIndex.lookForIndex = true;
  byIndex.frameName = "2";
  AnimationTest::SoundAndFrame byName;
  byName.loop = Loop::Loop2;
  byName.clip = clip("snap");
  byName.frameName = "b1";
  // Same loop and frame as byName but later in the list, so its clip must not be heard.
  AnimationTest::SoundAndFrame shadowed = byName;  // only the first match of a walk fires
  shadowed.clip = clip("never");
  anim_->soundsAndFrames = {byIndex, byName, shadowed};
  int invoked = 0;
  // The listener goes on the element in the list: the braces above copied byIndex, so adding it to
  // the local variable would have no effect on the player.
  anim_->soundsAndFrames[0].eventToInvoke.add([&] { ++invoked; });
  playLoop1At(0);
  runUntil(6.0);  // loops 1, 2, 1
  EXPECT_EQ(invoked, 2);
  const auto all = voices();
  const auto claps = named(all, "clap");
  const auto snaps = named(all, "snap");
  ASSERT_EQ(claps.size(), 2u);
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_TRUE(named(all, "never").empty());
  // The loop's own sound serves as time zero, so the clap is measured from the loop start and not
  // from the start of the audio clock.
  const auto loop1 = named(all, "sound1");
  ASSERT_EQ(loop1.size(), 2u);
  // Key 2 comes about 1 s into loop 1, on a frame boundary.
  EXPECT_NEAR(static_cast<double>(claps[0].sample - loop1[0].sample) / 48000.0, 1.0, 2.0 / kFps);
  // Accumulated frame time places a key on a frame: within one frame of two loops later.
  EXPECT_NEAR(static_cast<double>(claps[1].sample - claps[0].sample), 4 * 48000.0, 48000.0 / kFps);
}

// The clips last 2.0 s and the loops 0.5 s, so each new loop comes while the previous sound still
// has time left. Starts at 0, 0.5 and 1.0 s give three voices by 1.1 s. No keys are set, so the
// sounds follow the loop timer alone.
TEST_F(FrameKeyPlayer, LoopSoundRestartsThePlayerWhenNotOneShot) {
  anim_->playSoundOneShot = false;
  anim_->maxLoopLength = 0.5f;
  anim_->sound1 = clip("long1", 2.0);
  anim_->sound2 = clip("long2", 2.0);
  playLoop1At(0);
  runUntil(1.1);
  EXPECT_EQ(player_->clip, anim_->sound1);
  const auto all = voices();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].clip, "long2");
  EXPECT_EQ(all[2].clip, "long1");
}

// The performer object already carries player_, but with audioSource null Play_1 adds a second
// audio player instead of taking up the existing one.
TEST_F(FrameKeyPlayer, Play1AddsAnAudioPlayerWhenThereIsNone) {
  anim_->audioSource = nullptr;
  anim_->maxLoopLength = 1.0f;
  playLoop1At(0);
  runUntil(0.1);
  // Stops the test here on null, since the next lines read through audioSource.
  ASSERT_TRUE(anim_->audioSource);
  EXPECT_NE(anim_->audioSource.get(), player_);
  EXPECT_EQ(anim_->audioSource->clip, anim_->sound1);
}

// A null argument means "leave this sound as it is", not "clear it".
TEST_F(FrameKeyPlayer, SetSoundsKeepsTheSoundsNotGiven) {
  auto s1 = anim_->sound1;
  auto other = clip("other");
  anim_->SetSounds(nullptr, other);
  EXPECT_EQ(anim_->Sound1(), s1);
  EXPECT_EQ(anim_->Sound2(), other);
}

// The replacement list holds the names in the opposite order to the keys, so matching by position
// would fail. Only the pictures are swapped; each key keeps its duration.
TEST_F(FrameKeyPlayer, ReplaceSpritesMatchesByNameWithTheShownSpriteAsFallback) {
  anim_->animationKeys1 = {{sprite("idle"), 0.5f}, {sprite("mouth_open"), 0.25f}};
  anim_->animationKeys2 = {{sprite("blink"), 0.75f}};
  // Must be set before the call: the shown sprite's name, "idle", picks the replacement that
  // stands in for names without a match, here "blink".
  renderer_->sprite = anim_->animationKeys1[0].index;
  const std::vector<std::shared_ptr<Sprite>> horror = {sprite("mouth_open"), sprite("idle")};
  anim_->ReplaceSprites(horror);
  EXPECT_EQ(renderer_->sprite, horror[1]);
  ASSERT_EQ(anim_->animationKeys1.size(), 2u);
  EXPECT_EQ(anim_->animationKeys1[0].index, horror[1]);
  EXPECT_EQ(anim_->animationKeys1[1].index, horror[0]);
  EXPECT_FLOAT_EQ(anim_->animationKeys1[1].duration, 0.25f);
  EXPECT_EQ(anim_->animationKeys2[0].index, horror[1]) << "no \"blink\": the fallback";
  EXPECT_FLOAT_EQ(anim_->animationKeys2[0].duration, 0.75f);
}

// The shown "idle" is not in the new list, so there is no fallback, and neither the renderer nor
// the keys may change.
TEST_F(FrameKeyPlayer, ReplaceSpritesWithoutTheShownSpriteChangesNothing) {
  anim_->animationKeys1 = {{sprite("idle"), 0.5f}};
  renderer_->sprite = anim_->animationKeys1[0].index;
  const auto before = anim_->animationKeys1[0].index;
  // The captured lines are dropped; the test makes no demand on what is logged.
  Log::beginCapture();
  anim_->ReplaceSprites({sprite("mouth_open")});
  Log::endCapture();
  EXPECT_EQ(renderer_->sprite, before);
  EXPECT_EQ(anim_->animationKeys1[0].index, before);
}

}  // namespace
}  // namespace vrinko::game::testing
