// The performer: play requests, its two sounds, muting, ordering and leaving the stage.
#include <gtest/gtest.h>

#include "game/stage/double_character.h"
#include "stage/stage_fixture.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/world_engine.h"

namespace vrinko::game::test {
namespace {

// Tests performers directly, with no clock, slots or stage statics. Each test builds its
// performers through makePerformer, calls them by hand and reads back what onPlay reported; where
// movement or sound needs time, it steps the world, which runs at 64 frames a second.
class CharacterTest : public ::testing::Test {
 protected:
  World world{std::make_unique<FixedStepTimeSource>(kFps)};
  // Shared by every performer that makePerformer builds, in call order and without saying who
  // played. The pair test counts on this.
  std::vector<std::string> played;

  // A performer on a holder that carries one audio player (as on a slot holder).
  Character* makePerformer(const std::string& name = "Performer", Object* holder = nullptr) {
    // The default holder gets its player before the performer exists, so the performer already
    // finds one when it wakes. A caller that passes its own holder must add that player itself.
    if (!holder) {
      holder = world.createObject("Holder");
      holder->addComponent<AudioPlayer>()->playOnAwake = false;
    }
    // The scope holds back awake until both pictures are assigned and the muted one is switched
    // off; without it the performer would wake with neither set.
    world.engine().beginConstruction();
    Object* o = world.createObject(name, holder);
    auto* c = o->addComponent<Character>();
    c->mainSprite = o->addComponent<SpriteRenderer>();
    Object* muted = world.createObject("Muted", o);
    c->muteSprite = muted->addComponent<SpriteRenderer>();
    muted->setActive(false);
    world.engine().endConstruction();
    c->onPlay.add([this](std::string a) { played.push_back(std::move(a)); });
    return c;
  }

  // 4800 mono samples at 48000 a second last 0.1 s; the constant 0.25 keeps the clip from being
  // silent.
  static std::shared_ptr<AudioClip> clip(const std::string& name) {
    return AudioClip::fromSamples(name, 1, 48000, std::vector<float>(4800, 0.25f));
  }
};

struct ForceCase {
  bool forceFirstLoop;
  const char* requested;
  const char* effective;
};

class CharacterForceFirstLoopTest : public CharacterTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(CharacterForceFirstLoopTest, TurnsEveryLoopRequestIntoTheFirstLoop) {
  Character* c = makePerformer();
  c->forceFirstLoop = GetParam().forceFirstLoop;
  c->Play(GetParam().requested);
  EXPECT_EQ(played, (std::vector<std::string>{GetParam().effective}));
}

// Forcing touches loop names only: "Loop2" becomes "Loop1", while "Idle" passes through unchanged.
// The last case shows that "Loop2" survives when the flag is off.
INSTANTIATE_TEST_SUITE_P(Requests, CharacterForceFirstLoopTest,
                         ::testing::Values(ForceCase{true, "Loop2", "Loop1"}, ForceCase{true, "Loop1", "Loop1"},
                                           ForceCase{true, "Idle", "Idle"}, ForceCase{false, "Loop2", "Loop2"}));

TEST_F(CharacterTest, ALeavingPerformerRefusesPlayAndASecondExit) {
  Character* c = makePerformer("Blue");
  c->MoveDown();
  Log::beginCapture();
  c->Play("Loop1");
  c->MoveDown();
  const auto lines = Log::endCapture();
  EXPECT_TRUE(played.empty()) << "no onPlay after the performer started leaving";
  std::vector<std::string> texts;
  for (const auto& l : lines) texts.push_back(l.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Im dead, return"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Character: Blue is already dead"), texts.end());
}

// The order of audioSources matters, because the sound test below picks its players by index: 0 is
// the holder's, 1 the performer's own.
TEST_F(CharacterTest, APerformerThatFindsOnePlayerAddsASecondOfItsOwn) {
  Character* c = makePerformer();
  ASSERT_EQ(c->audioSources.size(), 2u);
  EXPECT_EQ(&live(c->audioSources[0]).object(), c->object().parent()) << "the holder's player comes first";
  EXPECT_EQ(&live(c->audioSources[1]).object(), &c->object());
}

TEST_F(CharacterTest, SoundsGoToTheirPlayers) {
  AudioOptions options;
  options.output = AudioOptions::Output::Offline;
  AudioEngine::install(world, options);
  Character* c = makePerformer();
  c->SetSounds(clip("one"), clip("two"));
  world.step();

  struct Case {
    void (*call)(Character&);
    std::size_t player;
  };
  // PlaySound_2 uses the first player although it is the second sound; of these four calls only
  // PlaySound2 reaches the second player. StopAudio before each case clears the previous one, and
  // 1 - k.player names the other of the two.
  const Case cases[] = {
      {[](Character& p) { p.PlaySound_1(); }, 0},
      {[](Character& p) { p.PlaySound_2(); }, 0},
      {[](Character& p) { p.PlaySound1(false, 0); }, 0},
      {[](Character& p) { p.PlaySound2(false, 0); }, 1},
  };
  for (const Case& k : cases) {
    c->StopAudio();
    k.call(*c);
    EXPECT_TRUE(live(c->audioSources[k.player]).isPlaying());
    EXPECT_FALSE(live(c->audioSources[1 - k.player]).isPlaying());
  }
}

TEST_F(CharacterTest, APerformerWithOnlyItsFirstSoundSingsItForBothLoops) {
  Character* c = makePerformer();
  // Assigned after the performer woke, so the copy into Sound2 has to happen later, by the end of
  // the first step.
  c->Sound1 = clip("only");
  world.step();
  EXPECT_EQ(c->Sound2, c->Sound1);
}

// The main picture is hidden by disabling its renderer, not its object: the muted picture is a
// child of that object and would vanish with it.
TEST_F(CharacterTest, MutingSwapsToTheMutedPicture) {
  Character* c = makePerformer();
  std::vector<bool> heard;
  c->onMuted.add([&](bool m) { heard.push_back(m); });
  c->Mute(true);
  EXPECT_FALSE(live(c->mainSprite).enabled());
  EXPECT_TRUE(live(c->muteSprite).object().activeSelf());
  c->Mute(false);
  EXPECT_TRUE(live(c->mainSprite).enabled());
  EXPECT_FALSE(live(c->muteSprite).object().activeSelf());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(CharacterTest, SetOrderOrdersBothPictures) {
  Character* c = makePerformer();
  c->SetOrder(4);
  EXPECT_EQ(live(c->mainSprite).sortingOrder, 4);
  EXPECT_EQ(live(c->muteSprite).sortingOrder, 4);
}

TEST_F(CharacterTest, AMovingFadingExitIsTransparentAfterAFewFramesAndEndsAtTheTarget) {
  Character* c = makePerformer();
  c->fadawayExit = true;
  world.step();
  // The exit destroys the object, so the handle is what tells whether it is still there; c must
  // not be used after the last step.
  Handle<Object> performer(&c->object());
  const float y0 = c->transform().position().y;

  c->MoveDown();  // 20 units/s over 10 units: half a second; alpha falls 20 per second
  world.stepSeconds(0.05);
  // At 64 frames a second alpha loses 20 / 64 = 0.3125 a frame, so the fourth frame takes a full
  // alpha of 1 past zero. Hence a comparison with "at most", not "equal".
  EXPECT_LE(live(c->mainSprite).color.a, 0.0f);
  EXPECT_TRUE(performer) << "it keeps moving while transparent";
  world.stepSeconds(0.40);
  ASSERT_TRUE(performer);
  // About 0.45 s at 20 units/s is 9 units; asking for 8 leaves room for whole-frame steps.
  EXPECT_LT(c->transform().position().y, y0 - 8.0f);
  world.stepSeconds(0.1);
  EXPECT_FALSE(performer) << "destroyed once it reached the target";
}

TEST_F(CharacterTest, AnUpwardExitLeavesTheHolderAndKeepsItsWorldPosition) {
  Object* holder = world.createObject("Holder");
  holder->addComponent<AudioPlayer>()->playOnAwake = false;
  holder->transform().setPosition({3, -2, 0});
  Character* c = makePerformer("Up", holder);
  c->upExit = true;
  c->moveSpeed = 1;  // slow, so the first step is small
  c->MoveDown();
  // Checked before any step: MoveDown itself detaches the performer. Keeping the local position
  // instead of the world one would have moved x from 3 to 0.
  EXPECT_EQ(c->object().parent(), nullptr);
  EXPECT_NEAR(c->transform().position().x, 3.0f, 1e-5f);
  world.stepFrames(4);
  EXPECT_GT(c->transform().position().y, -2.0f) << "it moves up";
  // Going up is a negative distance, so code that reads moveDistance must allow for both signs.
  EXPECT_FLOAT_EQ(c->moveDistance, -10.0f);
}

TEST_F(CharacterTest, AnInPlaceExitWithoutFadeStaysOnStage) {
  Character* c = makePerformer();
  c->inPlaceExit = true;
  Handle<Object> performer(&c->object());
  c->MoveDown();
  // Four times as long as the half second a default moving exit takes. The performer counts as
  // dead yet its object remains, so a set dead flag does not mean the object is gone.
  world.stepSeconds(2.0);
  EXPECT_TRUE(performer);
  EXPECT_TRUE(c->dead);
}

TEST_F(CharacterTest, ADoubleCharacterMirrorsPlaysAndLeavesInTheSameFrame) {
  Character* first = makePerformer("First");
  Character* second = makePerformer("Second");
  // The pair is wired inside a scope so that both performers are known before it wakes.
  world.engine().beginConstruction();
  auto* pair = world.createObject("Pair")->addComponent<DoubleCharacter>();
  pair->character = first;
  pair->otherCharacter = second;
  world.engine().endConstruction();

  first->Play("Loop2");
  // One request, two entries: the second comes from the other performer's own onPlay.
  EXPECT_EQ(played, (std::vector<std::string>{"Loop2", "Loop2"}));
  first->MoveDown();
  EXPECT_TRUE(second->dead);
}

}  // namespace
}  // namespace vrinko::game::test
