// The mode dressings: the clock's switches reach the dressing of the stage's own mode and no
// other; a mode without one switches cleanly; Drema's own transition; Snorvel's layout.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "game/modes/drema_mod.h"
#include "game/modes/original_mode.h"
#include "game/modes/pupsa_mod.h"
#include "game/modes/snorvel_mod.h"
#include "game/modes/zindle_mod.h"
#include "game/stage/stage_context.h"
#include "game/stage/ui_manager.h"
#include "modes/horror_fixture.h"
#include "vrinko/render/camera.h"
#include "vrinko/render/sprite.h"

namespace vrinko::game::test {
namespace {

// Checks which background dressing shows after the clock switches to horror and back. Most of the
// work is done by a fixture that builds all five dressings on one stage, wires them into the clock
// and reads each one's look back from its sprites, colours and active flags. The mode cases
// compare those five looks with an expected array, so looks(), onlyHorror() and the index in each
// ModeCase must keep one order. Separate tests cover a stage with no dressing, the timing of
// Drema's panel and sounds, and how Snorvel's layout answers to the screen's aspect.
enum class Look { Cute, Horror, Mixed };

std::shared_ptr<Sprite> picture(const char* name) { return Sprite::solid(Color::white(), {16, 16}, name); }

// One stage with all five dressings built and wired into the clock, whatever its mode.
class DressingTest : public HorrorStageTest {
 protected:
  // These stay null until buildDressings() runs, so looks() may be called only after it.
  OriginalMode* original = nullptr;
  ZindleMod* zindle = nullptr;
  PupsaMod* pupsa = nullptr;
  SnorvelMod* snorvel = nullptr;
  DremaMod* drema = nullptr;
  std::shared_ptr<Sprite> happy = picture("happy"), horror = picture("horror");

  SpriteRenderer* background(const std::string& name) {
    return world.createObject(name)->addComponent<SpriteRenderer>();
  }

  // Each dressing gets its fields first and is then put in its cute state with Horror(false), so
  // every case starts from five cute looks. The same happy and horror sprites are shared by three
  // dressings, and looks() recognises them by pointer.
  void buildDressings(Mods mods) {
    buildStage(2, mods);
    original = world.createObject("OriginalMode")->addComponent<OriginalMode>();
    original->Background = background("OriginalBg");
    original->happy_bg = happy;
    original->horror_bg = horror;
    original->Horror(false);

    zindle = world.createObject("ZindleMod")->addComponent<ZindleMod>();
    zindle->HorrorBackground = world.createObject("ZindleHorror");
    zindle->CuteBackground = world.createObject("ZindleCute");
    zindle->Horror(false);

    pupsa = world.createObject("PupsaMod")->addComponent<PupsaMod>();
    pupsa->Background = background("PupsaBg");
    pupsa->Square = background("PupsaSquare");
    pupsa->happy_bg = happy;
    pupsa->horror_bg = horror;
    pupsa->Horror(false);

    snorvel = world.createObject("SnorvelMod")->addComponent<SnorvelMod>();
    snorvel->Background = background("SnorvelBg");
    snorvel->HorrorBg = world.createObject("SnorvelHorror");
    snorvel->Horror(false);

    Object* dremaObj = world.createObject("DremaMod");
    // With playOnAwake off the player makes no sound of its own accord, which keeps the voice log
    // down to what the transition starts.
    dremaObj->addComponent<AudioPlayer>()->playOnAwake = false;
    drema = dremaObj->addComponent<DremaMod>();
    drema->Background = background("DremaBg");
    drema->happy_bg = happy;
    drema->horror_bg = horror;
    drema->HorrorTranistionPanel = world.createObject("DremaPanel");
    // The panel starts hidden, so finding it active later shows that the switch raised it.
    drema->HorrorTranistionPanel->setActive(false);
    drema->Horror(false);

    // All five are wired whatever the stage's mode: a switch that reached a wrong dressing would
    // then change its look and fail the comparison.
    clock->originalMode = &original->object();
    clock->zindleMod = &zindle->object();
    clock->pupsaMod = &pupsa->object();
    clock->snorvelMod = &snorvel->object();
    clock->dremaMod = &drema->object();
    world.step();
  }

  // Mixed means that a dressing is in neither full state. If both of Zindle's backgrounds were
  // active, for instance, both arguments would be false and the result Mixed, which matches no
  // expected array.
  static Look lookOf(bool isHorror, bool isCute) { return isHorror ? Look::Horror : isCute ? Look::Cute : Look::Mixed; }

  // The look of each dressing, in the order Original, Zindle, Pupsa, Snorvel, Drema.
  std::array<Look, 5> looks() const {
    // Pupsa counts as turned only when its sprite and the colour of its square agree; one without
    // the other reads as Mixed.
    const Color pupsaHorror = Color32{1, 21, 148, 255}.toColor();
    const Color pupsaCute = Color32{194, 254, 239, 255}.toColor();
    const SpriteRenderer& ob = live(original->Background);
    const SpriteRenderer& pb = live(pupsa->Background);
    const SpriteRenderer& sq = live(pupsa->Square);
    const SpriteRenderer& sb = live(snorvel->Background);
    const SpriteRenderer& db = live(drema->Background);
    const bool zh = live(zindle->HorrorBackground).activeSelf(), zc = live(zindle->CuteBackground).activeSelf();
    // Snorvel has no sprite pair: its horror look is a separate object switched on while the
    // renderer of the normal background is disabled.
    const bool sh = live(snorvel->HorrorBg).activeSelf();
    return {lookOf(ob.sprite == horror, ob.sprite == happy), lookOf(zh && !zc, !zh && zc),
            lookOf(pb.sprite == horror && sq.color == pupsaHorror, pb.sprite == happy && sq.color == pupsaCute),
            lookOf(!sb.enabled() && sh, sb.enabled() && !sh), lookOf(db.sprite == horror, db.sprite == happy)};
  }
};

// Gives the expected looks: onlyHorror(2) is cute everywhere but Pupsa, and an empty index leaves
// all five cute. The index is not range-checked, so it must be below 5.
std::array<Look, 5> onlyHorror(std::optional<std::size_t> i) {
  std::array<Look, 5> out{Look::Cute, Look::Cute, Look::Cute, Look::Cute, Look::Cute};
  if (i) out[*i] = Look::Horror;
  return out;
}

struct ModeCase {
  const char* name;
  Mods mods;
  std::optional<std::size_t> dressing;  // index in looks(); empty: the mode has none
};

class DressingByModeTest : public DressingTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DressingByModeTest, OnlyTheStagesOwnDressingTurnsAndTurnsBack) {
  const ModeCase& c = GetParam();
  buildDressings(c.mods);
  int horrors = 0;
  clock->onHorror.add([&] { ++horrors; });
  // Capture starts before the first switch and ends after the last wait, so errors logged by
  // either switch or in the 1.5 s after it are caught.
  Log::beginCapture();
  clock->Switch_to_Horror();
  // No frame is stepped between the switch and this check, so the dressing has to turn within the
  // call itself.
  EXPECT_EQ(looks(), onlyHorror(c.dressing));
  EXPECT_TRUE(StageContext::of(world).Horrormode);
  EXPECT_EQ(horrors, 1);
  EXPECT_EQ(slotState(0), "Idle_Horror");
  stepUntil(world.time().time + 1.5);
  clock->Back_to_Cute();
  EXPECT_EQ(looks(), onlyHorror(std::nullopt));
  EXPECT_EQ(slotState(0), "Idle");
  stepUntil(world.time().time + 1.5);
  // Only lines of level Error fail the test; warnings may pass.
  for (const LogLine& l : Log::endCapture()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// Each index must match the order of looks(). The names become part of the test names, so they
// must be unique and made of characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Modes, DressingByModeTest,
    ::testing::Values(ModeCase{"Original", Mods::Original, 0}, ModeCase{"Zindle", Mods::Zindle, 1},
                      ModeCase{"Pupsa", Mods::Pupsa, 2}, ModeCase{"Snorvel", Mods::Snorvel, 3},
                      ModeCase{"Drema", Mods::Drema, 4}, ModeCase{"Kelv3", Mods::Kelv3, std::nullopt},
                      ModeCase{"Mullox", Mods::Mullox, std::nullopt}, ModeCase{"Fradel", Mods::Fradel, std::nullopt},
                      ModeCase{"Kelv5", Mods::Kelv5, std::nullopt}, ModeCase{"Trebbo", Mods::Trebbo, std::nullopt}),
    [](const ::testing::TestParamInfo<ModeCase>& p) { return std::string(p.param.name); });

// A stage whose mode has a dressing but whose scene provides none still switches.
TEST_F(DressingTest, AMissingDressingLeavesTheSwitchWhole) {
  // Uses buildStage() alone, so no dressing is created or handed to the clock, and looks() cannot
  // be used here.
  buildStage(2, Mods::Pupsa);
  clock->Switch_to_Horror();
  EXPECT_TRUE(StageContext::of(world).Horrormode);
  EXPECT_EQ(slotState(1), "Idle_Horror");
}

// Drema's transition: the panel goes up with the jumpscare, the scary effect follows 0.7 s later,
// the panel comes down at 7.0 s, and going back to cute in between leaves the panel up.
TEST_F(DressingTest, DremaPanelStaysUpSevenSecondsWithTheSecondSoundAtZeroPointSeven) {
  // The engine is installed before the dressings, so it is already in the world when Drema's audio
  // player is created.
  enableAudio();
  buildDressings(Mods::Drema);
  drema->jumpscare = clip("drema_jumpscare", 0.5);
  drema->scarysfx = clip("drema_scary", 0.5);
  stepUntil(0.5);
  // Read back from the world rather than taken as 0.5, since every later time is counted from the
  // frame on which the switch really happens.
  const double t0 = world.time().time;
  clock->Switch_to_Horror();
  Object& panel = live(drema->HorrorTranistionPanel);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FLOAT_EQ(engine->listenerVolume(), 1.0f) << "on this stage the clock keeps the sound on";

  stepUntil(t0 + 2.0);
  clock->Back_to_Cute();
  EXPECT_EQ(live(drema->Background).sprite, happy);
  EXPECT_TRUE(panel.activeSelf()) << "going back to cute does not touch the panel";

  // Two frames before 7.0 s the panel must still be up, and by 7.0 s it must be gone, which pins
  // the moment to within two frames.
  stepUntil(t0 + 7.0 - 2 * kFrame);
  EXPECT_TRUE(panel.activeSelf());
  stepUntil(t0 + 7.0);
  EXPECT_FALSE(panel.activeSelf());

  std::map<std::string, std::int64_t> started;
  // emplace keeps the first start of each clip and ignores repeats. voices() shuts the engine
  // down, so it has to come after all the stepping.
  for (const auto& v : voices()) started.emplace(v.clip, v.sample);
  ASSERT_TRUE(started.count("drema_jumpscare"));
  ASSERT_TRUE(started.count("drema_scary"));
  // 0.7 x 48000 = 33600 samples, compared exactly. The two ASSERTs above matter because operator[]
  // would quietly insert 0 for a clip that never started.
  EXPECT_EQ(started["drema_scary"] - started["drema_jumpscare"], 33600) << "0.7 s at 48 kHz";
}

struct SnorvelCase {
  const char* name;
  float aspect;
  float orthographicSize;
  std::optional<Vec3> background;  // empty: unchanged
  float scale;
};

// Differs from every expected position in all three coordinates, so an untouched background cannot
// pass for a moved one.
constexpr Vec3 kBackgroundStart{5, 5, 5};

class SnorvelLayoutTest : public StageTest, public ::testing::WithParamInterface<SnorvelCase> {};

TEST_P(SnorvelLayoutTest, FitsTheStageBackgroundToTheScreen) {
  const SnorvelCase& c = GetParam();
  Object* camObj = world.createObject("Main Camera");
  // The tag marks this as the main camera, from which the aspect is measured below.
  camObj->setTag("MainCamera");
  Camera* cam = camObj->addComponent<Camera>();
  cam->orthographicSize = 5;
  buildStage(1, Mods::Snorvel);
  Object* themeObj = world.createObject("UiManager");
  themeObj->setActive(false);  // it only lends its background here
  auto* theme = themeObj->addComponent<UiManager>();
  Object* bg = world.createObject("Background");
  bg->transform().setPosition(kBackgroundStart);
  theme->Background = bg;
  clock->uiManager = theme;
  // On the clock's object, as in a Snorvel scene: it takes the theme from the clock at start.
  auto* snorvel = clock->object().addComponent<SnorvelMod>();
  world.step();
  EXPECT_EQ(snorvel->uiManager.get(), theme);
  EXPECT_NEAR(snorvel->aspect, 16.0f / 9.0f, 1e-4) << "measured from the main camera";

  // The step above may already have laid out the stage, so position, scale and camera size are put
  // back and the results come from the direct call alone.
  bg->transform().setPosition(kBackgroundStart);
  bg->transform().setLocalScale(1.0f);
  cam->orthographicSize = 5;
  snorvel->AdaptLayout(c.aspect);
  EXPECT_FLOAT_EQ(cam->orthographicSize, c.orthographicSize);
  EXPECT_EQ(bg->transform().position(), c.background.value_or(kBackgroundStart));
  EXPECT_FLOAT_EQ(bg->transform().localScale().y, c.scale);
}

// The layout goes by bands of aspect, not in proportion: 2.1 and 2.4 give the same result, as do
// 1.45 and 4:3, while 16:9 keeps camera size 5, scale 1 and the background where it was.
INSTANTIATE_TEST_SUITE_P(Aspects, SnorvelLayoutTest,
                         ::testing::Values(SnorvelCase{"Wide", 2.1f, 5, Vec3{0, -2.62f, 0}, 1.12f},
                                           SnorvelCase{"Wider", 2.4f, 5, Vec3{0, -2.62f, 0}, 1.12f},
                                           SnorvelCase{"Tall", 1.45f, 6.32f, Vec3{0, -2.97f, 0}, 1},
                                           SnorvelCase{"FourThree", 4.0f / 3.0f, 6.32f, Vec3{0, -2.97f, 0}, 1},
                                           SnorvelCase{"Between", 16.0f / 9.0f, 5, std::nullopt, 1}),
                         [](const ::testing::TestParamInfo<SnorvelCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vrinko::game::test
