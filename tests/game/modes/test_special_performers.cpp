// Special behaviours that ride on a performer: Grimvale's switch on its second loop, Krandal's
// crowd and sway, Lime's 48-frame shiver, the evil jester's flicker, the cloud's descent and the
// white flash.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/swf_fixture.h"
#include "game/animation/animation_test.h"
#include "game/modes/lime_special_zindle_new_things.h"
#include "game/modes/special_black_evil_jesterin.h"
#include "game/modes/special_blomi_grimvale.h"
#include "game/modes/special_cloud_vrinko_osc.h"
#include "game/modes/special_krandal_zindle_new_things.h"
#include "game/modes/special_lime_jesterin.h"
#include "vrinko/core/random.h"

namespace vrinko::game::test {
namespace {

// Gives the tests a way to hang one special component on an ordinary performer and drop it like
// any other. The behaviour is then driven by the stage's own beat and loop events, and the tests
// read its effect from transforms, sprites and recorded switches.
class SpecialPerformerTest : public SwfStageTest {
 protected:
  // A recording performer with one more component, set up before it wakes.
  template <class T>
  std::shared_ptr<ObjectTemplate> performerWith(const std::string& name, std::function<void(T&)> setUp) {
    auto base = performer(name);
    // The lambda holds the base template and the setup function by value, because it runs later,
    // when the performer is dropped. Setup follows addComponent within the build, so the fields
    // are filled before the component wakes.
    return std::make_shared<CodeTemplate>(name, [base, setUp](World& w, Object* parent) {
      Object* o = base->build(w, parent);
      setUp(*o->addComponent<T>());
      return o;
    });
  }
  Object* crowd() const {
    // Searching the scene roots alone also proves where the crowd stands: one parented to the
    // performer would not be found. A crowd already marked for destruction is passed over.
    for (Object* r : world.activeScene().roots)
      if (r->name() == "Crowd" && !r->destroyRequested()) return r;
    return nullptr;
  }
};

TEST_F(SpecialPerformerTest, GrimvaleSwitchesOneFrameAfterItsSecondLoopStartNeverOnItsFirst) {
  buildStage(3);
  recordSwitches();
  stepUntil(0.5);
  ASSERT_NE(dropBlack(0), nullptr);  // a black performer that does not switch by itself
  auto base = vectorPerformer();
  auto grimvale = std::make_shared<CodeTemplate>("Grimvale", [base](World& w, Object* parent) {
    Object* o = base->build(w, parent);
    o->addComponent<SpecialBlomiGrimvale>();
    return o;
  });
  // Capture starts before the drop so that the notes of both loop starts are included.
  Log::beginCapture();
  ASSERT_NE(dropTemplate(1, grimvale), nullptr);
  // Loops start at 1.5 s and 2.5 s. Stopping at 2.4 s lies between them, so a switch caused by the
  // first would already show.
  stepUntil(2.4);
  EXPECT_TRUE(switches.empty()) << "the first loop start (1.5 s) is let pass";
  stepUntil(3.0);
  const auto lines = Log::endCapture();
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_DOUBLE_EQ(switches[0], 2.5 + kFrame) << "loop 2 starts at 2.5 s; the switch comes a frame later";
  int notes = 0;
  // rfind with position 0 matches only at the start of the text, so this counts lines that begin
  // with the note. Two are expected: the first loop start is noted although it does not switch.
  for (const auto& l : lines) notes += l.text.rfind("On Loop ! ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(notes, 2);
}

TEST_F(SpecialPerformerTest, KrandalsCrowdRisesDancesAndSinksAndTheSwayAlternates) {
  buildStage(2);
  auto crowdTemplate = std::make_shared<CodeTemplate>("Crowd", [](World& w, Object* parent) {
    Object* o = w.createObject("Crowd", parent);
    o->addComponent<SpriteRenderer>();
    return o;
  });
  auto krandal = performerWith<SpecialKrandalZindleNewThings>("Krandal", [crowdTemplate](auto& k) {
    k.crowdSpriteTemplate = crowdTemplate;
    k.crowdAnimSettings.startValue = 0;
    k.crowdAnimSettings.endValue = 0.5f;
    k.crowdAnimSettings.duration = 0.5f;
    k.crowdAnimSettings.cycles = -1;
    k.crowdAnimSettings.cycleMode = CycleMode::BackAndForth;
    k.scaleAnimSettings.startValue = {0.75f, 0.75f, 0.75f};
    k.scaleAnimSettings.endValue = {1, 1, 1};
    k.scaleAnimSettings.duration = 0.25f;
  });
  stepUntil(0.5);
  Character* c = dropTemplate(0, krandal);
  ASSERT_NE(c, nullptr);
  Object* crowdObj = crowd();
  ASSERT_NE(crowdObj, nullptr);
  EXPECT_EQ(crowdObj->parent(), nullptr) << "the crowd stands at the scene root";
  const double placed = world.time().time;
  world.step();
  EXPECT_LT(crowdObj->transform().localPosition().y, -10.0f) << "it starts 15 below";
  stepUntil(placed + 0.1);
  EXPECT_GT(crowdObj->transform().localPosition().y, -15.0f) << "rising";
  EXPECT_LT(crowdObj->transform().localPosition().y, 0.0f) << "rising";
  // The rise takes 0.2 s; the extra frame lets it finish, so that the samples below come from the
  // dance.
  stepUntil(placed + 0.2 + kFrame);
  std::set<float> tilts;
  // Two seconds of frames are enough to meet each tilt. A set of floats can be compared exactly
  // here because the tilts are whole degrees.
  for (int i = 0; i < 120; ++i) {
    world.step();
    tilts.insert(crowdObj->transform().localEulerAngles().z);
  }
  EXPECT_EQ(tilts, (std::set<float>{-2, -1, 0, 1})) << "the dance tilts by whole degrees from -2 to 1";

  auto& k = *c->object().getComponent<SpecialKrandalZindleNewThings>();
  // The scale at rest is read before the first sway, because each sway starts at 0.75 of it.
  const Vec3 scale = c->transform().localScale();
  std::vector<float> sways;
  for (int i = 0; i < 3; ++i) {
    k.SwayDance();
    sways.push_back(c->transform().localEulerAngles().z);
    EXPECT_FLOAT_EQ(c->transform().localScale().x, 0.75f * scale.x);
    // The scale animation lasts 0.25 s, so after 0.3 s it is back at full size and the next sway
    // starts from rest. Without the wait the 0.75 check could meet a half-finished scale.
    stepUntil(world.time().time + 0.3);
  }
  EXPECT_EQ(sways, (std::vector<float>{-5, 5, -5}));

  // The raw pointer is good only while the crowd exists. The handle can still be asked after the
  // crowd is destroyed, so the last check uses it.
  Handle<Object> crowdHandle(crowdObj);
  slots[0]->DismissMe();
  const double down = world.time().time;
  stepUntil(down + 0.1);
  EXPECT_GT(crowdObj->transform().localPosition().y, -15.0f) << "sinking";
  EXPECT_LT(crowdObj->transform().localPosition().y, 0.0f) << "sinking";
  stepUntil(down + 0.2 + kFrame);
  EXPECT_FLOAT_EQ(crowdObj->transform().localPosition().y, -15.0f) << "the dance stopped and it sank";
  stepUntil(down + 1.0);
  EXPECT_FALSE(crowdHandle) << "the crowd goes with its dancer";
}

// Needs no stage or beat: an object with AnimationTest and the shiver component is enough, since
// the tests fire onLoopStart by hand and read the tilt after each frame.
class LimeWobble : public SwfStageTest {
 protected:
  AnimationTest* anim = nullptr;
  LimeSpecialZindleNewThings* lime = nullptr;
  void build() {
    // The tilt within each frame's range is random, so a fixed seed makes every run see the same
    // angles.
    Random::seed(3);
    world.engine().beginConstruction();
    Object* o = world.createObject("Lime");
    anim = o->addComponent<AnimationTest>();
    lime = o->addComponent<LimeSpecialZindleNewThings>();
    world.engine().endConstruction();
    world.step();
  }
  float z() const { return lime->transform().localEulerAngles().z; }
};

TEST_F(LimeWobble, EachFirstLoopShivers48FramesFrom12DegreesDown) {
  build();
  anim->onLoopStart.invoke(AnimationTest::Loop::Loop1);
  // The first angle is read before any step, because the shiver tilts the object as soon as the
  // event fires. So angles[f] is the tilt after f steps, and the list ends with 61 entries.
  std::vector<float> angles{z()};
  for (int i = 0; i < 60; ++i) {
    world.step();
    angles.push_back(z());
  }
  for (int f = 0; f < 48; ++f) {
    // The integer division gives both frames of a pair the same limit: frames 0 and 1 get 12
    // degrees, frames 10 and 11 get 9.5. Even frames tilt up and odd ones down.
    const float amplitude = 12.0f - 0.5f * static_cast<float>(f / 2);
    const float a = angles[static_cast<std::size_t>(f)];
    if (f % 2 == 0) EXPECT_GT(a, 0.0f) << "frame " << f;
    else EXPECT_LT(a, 0.0f) << "frame " << f;
    // The limit falls to 0.5 for frames 46 and 47, but the tilt may still reach 1 degree there,
    // hence the max.
    EXPECT_LE(std::abs(a), std::max(1.0f, amplitude) + 1e-4f) << "frame " << f;
  }
  for (std::size_t f = 48; f < angles.size(); ++f)
    EXPECT_EQ(angles[f], angles[47]) << "the shiver ends on its last negative tilt (frame " << f << ")";

  // The shiver leaves its last tilt behind, so the angle is cleared first; otherwise zero could
  // not stand for "did not move".
  lime->transform().setLocalEulerAngles({0, 0, 0});
  anim->onLoopStart.invoke(AnimationTest::Loop::Loop2);
  for (int i = 0; i < 5; ++i) world.step();
  EXPECT_EQ(z(), 0.0f) << "a second loop does not shiver";
}

TEST_F(SpecialPerformerTest, TheEvilJesterFlickersWhileItSingsALoopAndStopsOnIdle) {
  buildStage(2);
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (int i = 0; i < 4; ++i) sprites.push_back(Sprite::solid(Color::white(), {8, 8}, "h" + std::to_string(i)));
  auto jester = performerWith<SpecialBlackEvilJesterin>("Jester", [&sprites](auto& j) {
    j.horrorSprites = sprites;
    j.animationSpeedMultiplier = 1;
  });
  stepUntil(0.5);
  Character* c = dropTemplate(0, jester);
  ASSERT_NE(c, nullptr);
  auto& j = *c->object().getComponent<SpecialBlackEvilJesterin>();
  // The renderer belongs to the built performer, so it can be assigned only after the drop, and
  // before singing begins.
  j.spriteRenderer = c->mainSprite;
  stepUntil(1.4);
  EXPECT_EQ(c->mainSprite->sprite, nullptr) << "no flicker before the performer sings";
  std::set<Sprite*> seen;
  // Raw pointers are enough for telling the pictures apart, since the sprites vector keeps them
  // alive throughout.
  while (world.time().time < 3.0) {
    world.step();
    seen.insert(c->mainSprite->sprite.get());
  }
  seen.erase(nullptr);  // the frames before its first boundary
  EXPECT_EQ(seen.size(), 4u) << "every horror picture comes up";
  c->Play("Idle");
  // Whichever picture was showing must stay: idling stops the changes but does not clear the
  // sprite.
  Sprite* held = c->mainSprite->sprite.get();
  stepUntil(3.5);
  EXPECT_EQ(c->mainSprite->sprite.get(), held);
}

// The slot row sits below the middle of the screen, as on the shipped stages: the performer must
// end on its slot, not at height 0 above it.
TEST_F(SpecialPerformerTest, TheCloudComesDownFromItsStartHeightOntoTheSlot) {
  buildStage(2);
  // The row is moved before the drop, so the descent has to work from the slot's real height. At
  // height 0 a mix-up of world and local height would go unnoticed.
  world.findPath("PositionParent")->transform().setPosition({0, -1.35f, 0});
  auto cloud = performerWith<SpecialCloudVrinkoOSC>("Cloud", [](auto& s) { s.startHeight = 10; });
  stepUntil(0.5);
  Character* c = dropTemplate(1, cloud);
  ASSERT_NE(c, nullptr);
  const float slotHeight = slots[1]->transform().position().y;
  ASSERT_NEAR(slotHeight, -1.35f, 1e-4f);
  // One frame of movement at 20 units a second is already taken off, so the height is -1.35 + 10 -
  // 20 * kFrame.
  EXPECT_FLOAT_EQ(c->transform().position().y, slotHeight + 10.0f - 20.0f * static_cast<float>(kFrame))
      << "it starts 10 above its slot and takes its first step at once";
  // The fall takes 10 / 20 = 0.5 s and ends near 1.0 s; the rest is margin, and it also shows that
  // the cloud stays there.
  stepUntil(1.2);  // 10 units at 20 a second
  EXPECT_NEAR(c->transform().position().y, slotHeight, 1e-4f);
  EXPECT_FALSE(c->dead) << "the descent is not an exit";
}

TEST_F(SpecialPerformerTest, TheWhiteFlashIsFoundByNameAndShownForItsInterval) {
  buildStage(1);
  Object* flashObj = world.createObject("WhiteFlash");
  flashObj->addComponent<SpriteRenderer>();
  // The flash is hidden before the Lime component exists, so a search limited to active objects
  // would miss it.
  flashObj->setActive(false);
  world.engine().beginConstruction();
  auto* lime = world.createObject("Lime")->addComponent<SpecialLimeJesterin>();
  lime->flashInterval = 0.25f;
  world.engine().endConstruction();
  // Checked before any step, so the lookup must be finished when construction ends. A null here
  // would also make E_Flash pointless to test, hence the fatal check.
  ASSERT_EQ(lime->whiteFlash.get(), flashObj) << "an inactive sprite is found too";
  world.step();
  const double at = world.time().time;
  lime->E_Flash();
  EXPECT_TRUE(flashObj->activeSelf());
  // The two checks lie one frame either side of 0.25 s, which pins the length without depending on
  // how the last frame rounds.
  stepUntil(at + 0.25 - kFrame);
  EXPECT_TRUE(flashObj->activeSelf());
  stepUntil(at + 0.25 + kFrame);
  EXPECT_FALSE(flashObj->activeSelf());
}

}  // namespace
}  // namespace vrinko::game::test
