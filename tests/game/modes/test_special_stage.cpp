// Special behaviours on slots, the stage and the tray: the phase slot's rise, the black icon's
// drag foreshadowing, the lively tray, the bound drag effect, the lyric caption, the trembling
// mountain and the jumpscare canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/modes/grimvale_jumpscare_canvas.h"
#include "game/modes/kalmaro_on_drag_fx.h"
#include "game/modes/qvr_kelv3_mountain.h"
#include "game/modes/special_phase_vocel.h"
#include "game/modes/special_quorpa.h"
#include "game/modes/special_skelk.h"
#include "game/modes/special_zindle_new_things.h"
#include "game/stage/stage_context.h"
#include "modes/horror_fixture.h"
#include "vrinko/core/random.h"
#include "vrinko/render/sprite.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

// Tests one special behaviour at a time: each test builds a small scene, sets the behaviour off by
// a played state, a drag or clock event or a direct call, then steps the world and checks
// position, pictures, visibility and sound. The phase slot and the black icon's foreshadowing have
// fixtures with their own build(), which must run first; the other tests wire their scene in the
// body. pic() makes a new sprite on every call, so a test that compares pictures by pointer has to
// keep the one it assigned.
std::shared_ptr<Sprite> pic(const std::string& name) { return Sprite::solid(Color::white(), {40, 20}, name); }

class SpecialStageTest : public HorrorStageTest {
 protected:
  // Makes a bare icon with its "Active" child in place before DargDropUI is added. That child
  // starts without a sprite, so a picture found on it later was put there by the behaviour under
  // test.
  DargDropUI* icon(const std::string& name, Object* parent, bool black = false) {
    Object* o = world.createObject(name, parent);
    o->addComponent<RectTransform>();
    Object* active = world.createObject("Active", o);
    active->addComponent<Image>();
    auto* d = o->addComponent<DargDropUI>();
    d->Black = black;
    return d;
  }
};

class PhaseVocelTest : public SpecialStageTest {
 protected:
  SpecialPhaseVocel* phase = nullptr;
  std::shared_ptr<Sprite> idle = pic("idle"), selected = pic("selected");
  void build(bool upsideDown) {
    buildStage(1, Mods::Original, [&](Object& slot, int) {
      // The resting height is set before the component is added. Every expected height below
      // follows from it: rest at 2, start at 2 - 10 = -8 from below, or 12 from above when upside
      // down.
      slot.transform().setLocalPosition({0, 2, 0});
      phase = slot.addComponent<SpecialPhaseVocel>();
      phase->idleSprite = idle;
      phase->selectedSprite = selected;
      phase->upsideDown = upsideDown;
    });
    stepUntil(0.5);  // past the clock's first appear wave
  }
  float y() const { return phase->transform().localPosition().y; }
  Sprite* shown() const { return slotPicture(0).sprite.get(); }
};

TEST_F(PhaseVocelTest, UpsideDownItComesDownFromAboveInATenthOfASecond) {
  build(true);
  EXPECT_FLOAT_EQ(y(), 2.0f);
  slots[0]->Play("Appear");
  // The bound is 10 and not 12 because Play already takes the first step of the move, as the
  // restart test below works out exactly.
  EXPECT_GT(y(), 2.0f + 8.0f) << "it starts appearDist above its place";
  stepUntil(world.time().time + 0.05);
  EXPECT_GT(y(), 2.0f);
  EXPECT_LT(y(), 12.0f);
  // 0.15 s have passed since Play by now, more than the 0.1 s the move takes, so it must rest
  // exactly at 2.
  stepUntil(world.time().time + 0.1);
  EXPECT_FLOAT_EQ(y(), 2.0f);
}

TEST_F(PhaseVocelTest, ASecondAppearRestartsTheRiseFromItsStartPoint) {
  build(false);
  slots[0]->Play("Appear");
  stepUntil(world.time().time + 0.06);
  const float halfway = y();
  // After 0.06 s of a 0.1 s rise over 10 units it is near -2. The loose bound of -7 only proves
  // that it has left the start point.
  EXPECT_GT(halfway, -8.0f + 1.0f);
  slots[0]->Play("Appear2_Horror");
  // Ten units in 0.1 s are 100 units a second, or 10 * 10 * kFrame per frame. At sixty frames a
  // second that would be about 1.67, giving -6.33. A rise that went on from halfway would end up
  // higher.
  EXPECT_FLOAT_EQ(y(), -8.0f + 10.0f * static_cast<float>(10 * kFrame)) << "one step from the start point again";
  EXPECT_LT(y(), halfway);
  stepUntil(world.time().time + 0.2);
  EXPECT_FLOAT_EQ(y(), 2.0f);
}

TEST_F(PhaseVocelTest, OnlyTheExactNamesIdleAndSelectedSwapThePicture) {
  build(false);
  struct Step {
    const char* state;
    Sprite* expected;
  };
  // The order matters, since a state that swaps nothing shows the picture of the step before:
  // "Idle_Horror" keeps selected, "Selected_Horror" keeps idle. The last row starts from selected
  // to show that an appear state puts the idle picture back.
  const std::vector<Step> steps{{"Selected", selected.get()}, {"Idle_Horror", selected.get()},
                                {"Idle", idle.get()},         {"Selected_Horror", idle.get()},
                                {"Selected", selected.get()}, {"Appear2", idle.get()}};
  for (const Step& s : steps) {
    slots[0]->Play(s.state);
    EXPECT_EQ(shown(), s.expected) << s.state;
  }
}

class ZindleNewThingsTest : public SpecialStageTest {
 protected:
  SpecialZindleNewThings* fx = nullptr;
  DargDropUI* black = nullptr;
  SpriteRenderer *horrorBg = nullptr, *cuteBg = nullptr;
  Object* red = nullptr;
  AudioPlayer* eerie = nullptr;
  void build() {
    enableAudio();
    buildStage(2);
    world.engine().beginConstruction();
    Object* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    black = icon("Black", canvas, true);
    horrorBg = world.createObject("HorrorBg")->addComponent<SpriteRenderer>();
    // The horror background and the red overlay start hidden and the cute background visible, so
    // each change seen later comes from the behaviour and not from the scene.
    horrorBg->object().setActive(false);
    cuteBg = world.createObject("CuteBg")->addComponent<SpriteRenderer>();
    red = world.createObject("Red");
    red->setActive(false);
    Object* o = world.createObject("ZindleNewThings");
    eerie = o->addComponent<AudioPlayer>();
    // Without this the sound could start by itself, and isPlaying() would say nothing about the
    // drag.
    eerie->playOnAwake = false;
    eerie->clip = clip("eerie", 5);
    fx = o->addComponent<SpecialZindleNewThings>();
    fx->beatManager = clock;
    fx->blackDragUI = black;
    fx->audioSource = eerie;
    fx->horrorBg = horrorBg;
    fx->cuteBg = cuteBg;
    fx->redOverlay = red;
    fx->horrorBgSprites = {pic("a"), pic("b"), pic("c")};
    fx->flickerInterval = 0.05f;
    for (Vocel* v : slots) fx->vocels.emplace_back(v);
    world.engine().endConstruction();
    world.step();
  }
  // Collects the distinct sprites seen after each step. One entry means the picture did not
  // change. It reads the sprite even while the background is hidden, so a flicker still running
  // behind the cute stage is noticed too.
  std::set<Sprite*> flickerOver(double seconds) {
    std::set<Sprite*> seen;
    const double until = world.time().time + seconds;
    while (world.time().time < until) {
      world.step();
      seen.insert(horrorBg->sprite.get());
    }
    return seen;
  }
};

TEST_F(ZindleNewThingsTest, DraggingTheBlackIconForeshadowsTheHorrorUntilTheDragEnds) {
  build();
  // Nothing is stepped before the checks, so the whole foreshadowing must be in place when the
  // event returns. The slots turn to horror as well, although the clock has not switched.
  black->onBeginDrag.invoke();
  EXPECT_TRUE(red->activeSelf());
  EXPECT_TRUE(horrorBg->object().activeSelf());
  EXPECT_FALSE(cuteBg->object().activeSelf());
  EXPECT_TRUE(eerie->isPlaying());
  EXPECT_TRUE(slots[0]->horrorMode);
  EXPECT_EQ(slotState(1), "Idle_Horror");
  // At 0.05 s per change, half a second holds about ten changes, enough for all three pictures to
  // turn up.
  EXPECT_EQ(flickerOver(0.5).size(), 3u);

  black->onEndDrag.invoke();
  EXPECT_FALSE(red->activeSelf());
  EXPECT_FALSE(horrorBg->object().activeSelf());
  EXPECT_TRUE(cuteBg->object().activeSelf());
  EXPECT_FALSE(eerie->isPlaying());
  EXPECT_FALSE(slots[0]->horrorMode);
  EXPECT_EQ(flickerOver(0.3).size(), 1u) << "the flicker stopped";
}

TEST_F(ZindleNewThingsTest, AfterTheSwitchTheFlickerKeepsRunningEvenBackOnTheCuteStage) {
  build();
  // A real switch through the clock, unlike the drag above. The flicker it starts does not belong
  // to a drag, so neither the end of a drag nor the return to the cute stage ends it.
  clock->Switch_to_Horror();
  EXPECT_TRUE(horrorBg->object().activeSelf());
  black->onBeginDrag.invoke();
  EXPECT_FALSE(eerie->isPlaying()) << "no foreshadowing on the horror stage";
  black->onEndDrag.invoke();
  EXPECT_TRUE(horrorBg->object().activeSelf()) << "the drag's end leaves the horror flicker on";
  clock->Back_to_Cute();
  EXPECT_GT(flickerOver(0.5).size(), 1u);
}

TEST_F(SpecialStageTest, TheLivelyTrayShakesAndSwaysOnlyWhileTheStageIsCute) {
  buildStage(1);
  world.engine().beginConstruction();
  Object* canvas = world.createObject("Canvas");
  canvas->addComponent<Canvas>();
  DargDropUI* black = icon("Black", canvas, true);
  Object* shakerObj = world.createObject("Shaker", &black->object());
  auto* shaker = shakerObj->addComponent<RectTransform>();
  // A rest position away from zero, so that the later check can tell a return to rest from a plain
  // reset to {0, 0}.
  shaker->anchoredPosition = {10, 20};
  DargDropUI* blue = icon("Blue", canvas);
  auto* q = world.createObject("Quorpa")->addComponent<SpecialQuorpa>();
  // Only the list is handed over. The behaviour has to find the black icon in it by its Black
  // flag, which the check on blackDragDropUI confirms.
  q->icons = {Handle<DargDropUI>(black), Handle<DargDropUI>(blue)};
  q->beatManager = clock;
  q->blackCuteEnabledIcon = pic("blackCute");
  q->blackHorrorEnabledIcon = pic("blackHorror");
  q->shakeSettings.strength = {5, 5, 0};
  q->shakeSettings.frequency = 30;
  // No falloff and a long duration keep the shake at full strength for the whole test. The
  // strength of 5 is also the largest offset from rest allowed below.
  q->shakeSettings.falloff = false;
  q->shakeSettings.duration = 100;
  q->rotationAnimSettings.startValue = -10;
  q->rotationAnimSettings.endValue = 10;
  q->rotationAnimSettings.duration = 1;
  q->rotationAnimSettings.cycles = -1;
  q->rotationAnimSettings.cycleMode = CycleMode::BackAndForth;
  world.engine().endConstruction();
  // A sway from -10 to 10 passes through 0 on its way, so the tilt is read early, ten frames into
  // a sweep of one second.
  for (int i = 0; i < 10; ++i) world.step();
  EXPECT_EQ(q->blackDragDropUI.get(), black);
  EXPECT_NE(shaker->anchoredPosition, (Vec2{10, 20})) << "the black icon trembles";
  EXPECT_LE(std::abs(shaker->anchoredPosition.x - 10), 5.0f);
  EXPECT_NE(blue->transform().localEulerAngles().z, 0.0f) << "the others sway";

  clock->onHorror.invoke();
  // The stored picture and the one on show change within the event. The movement is given three
  // frames to come to rest.
  EXPECT_EQ(black->Enabled_Icon, q->blackHorrorEnabledIcon);
  EXPECT_EQ(black->activeSprite->sprite, q->blackHorrorEnabledIcon);
  for (int i = 0; i < 3; ++i) world.step();
  EXPECT_EQ(shaker->anchoredPosition, (Vec2{10, 20})) << "at rest on the horror stage";
  EXPECT_EQ(blue->transform().localEulerAngles(), (Vec3{0, 0, 0}));

  clock->onCute.invoke();
  EXPECT_EQ(black->activeSprite->sprite, q->blackCuteEnabledIcon);
  for (int i = 0; i < 10; ++i) world.step();
  EXPECT_NE(blue->transform().localEulerAngles().z, 0.0f) << "swaying again";
}

TEST_F(SpecialStageTest, TheBoundDragEffectPlaysOnTheCuteStageOnly) {
  enableAudio();
  buildStage(1);
  Object* noise = world.createObject("StaticFX_Canvas");
  noise->setActive(false);
  Object* o = world.createObject("Kalmaro");
  auto* player = o->addComponent<AudioPlayer>();
  player->playOnAwake = false;
  // The clip lasts 5 s, so silence after OnDrag(false) comes from the stop and not from the clip
  // running out.
  player->clip = clip("static", 5);
  auto* fx = o->addComponent<KalmaroOnDragFX>();
  fx->StaticFX_Canvas = noise;
  fx->OnDrag(true);  // before its first frame
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(noise->activeSelf());
  fx->OnDrag(false);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(noise->activeSelf());
  // Only the flag is set and no clock event is sent, so the effect has to read the stage's mode at
  // the moment of the drag.
  StageContext::of(world).Horrormode = true;
  fx->OnDrag(true);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(noise->activeSelf());
}

TEST_F(SpecialStageTest, TheLyricCaptionShowsEachLyricAtItsSizeAndFadesIt) {
  buildStage(1);
  Object* canvas = world.createObject("Canvas");
  canvas->addComponent<Canvas>();
  Object* o = canvas;
  // Each object becomes the parent of the next, so o ends at "LyricsText". The chain must exist
  // before SpecialSkelk is added, because the test never assigns lyricImage: the behaviour finds
  // it by itself.
  for (const char* n : {"SafePanel", "BottomPanel", "SkelkBGText", "LyricsText"}) {
    o = world.createObject(n, o);
    o->addComponent<RectTransform>();
  }
  auto* caption = o->addComponent<Image>();
  // Three different colour parts, so a fade that overwrote the colour instead of the alpha would
  // be noticed.
  caption->color = {0.2f, 0.4f, 0.6f, 1};
  world.engine().beginConstruction();
  auto* skelk = world.createObject("Skelk")->addComponent<SpecialSkelk>();
  // The second lyric is larger than the first, so the size check shows that the caption takes its
  // size from the sprite.
  skelk->lyrics = {pic("la"), Sprite::solid(Color::white(), {300, 60}, "lala")};
  skelk->fadeSettings.startValue = 1;
  skelk->fadeSettings.endValue = 0;
  skelk->fadeSettings.duration = 0.5f;
  world.engine().endConstruction();
  EXPECT_EQ(skelk->lyricImage.get(), caption);
  EXPECT_EQ(caption->color, (Color{0.2f, 0.4f, 0.6f, 0})) << "only the alpha changes";
  world.step();
  skelk->SetLyric(1);
  EXPECT_EQ(caption->sprite, skelk->lyrics[1]);
  EXPECT_EQ(caption->rectTransform()->sizeDelta, (Vec2{300, 60}));
  EXPECT_FLOAT_EQ(caption->color.a, 1.0f);
  // Halfway through the 0.5 s fade from 1 to 0 the alpha lies strictly between the two. The next
  // wait brings the total to 0.55 s, past the end, where it must be exactly 0.
  stepUntil(world.time().time + 0.25);
  EXPECT_GT(caption->color.a, 0.0f);
  EXPECT_LT(caption->color.a, 1.0f);
  stepUntil(world.time().time + 0.3);
  EXPECT_FLOAT_EQ(caption->color.a, 0.0f);
  Log::beginCapture();
  // Two lyrics have the indices 0 and 1, so 2 is the first index out of range.
  skelk->SetLyric(2);
  EXPECT_EQ(Log::endCapture().size(), 1u) << "a lyric it does not have is an error, not a crash";
}

TEST_F(SpecialStageTest, TheMountainTakesANewTiltWithinFiveDegreesEveryInterval) {
  buildStage(1);
  // A fixed seed gives the same tilts on every run.
  Random::seed(11);
  auto* m = world.createObject("Mountain")->addComponent<QvrKelv3Mountain>();
  m->flickerInterval = 0.25f;
  std::set<float> tilts;
  int changes = 0;
  float last = 0;
  while (world.time().time < 2.0) {
    world.step();
    const float z = m->transform().rotationZ();
    EXPECT_LE(std::abs(z), 5.0f);
    if (z != last) ++changes;
    last = z;
  }
  // Two seconds at 0.25 s each make eight tilts. One more or less is allowed for the frame in
  // which the first and last fall.
  EXPECT_GE(changes, 7);
  EXPECT_LE(changes, 9) << "one tilt per quarter second";
}

TEST_F(SpecialStageTest, TheJumpscareCanvasIsHeardThroughAMutedStage) {
  enableAudio();
  buildStage(1);
  Object* o = world.createObject("JumpscareCanvas");
  auto* source = o->addComponent<AudioPlayer>();
  source->playOnAwake = false;
  source->clip = clip("scare", 0.2);
  auto* canvas = o->addComponent<GrimvaleJumpscareCanvas>();
  canvas->source = source;
  float loudest = 0;
  // Keeps the highest absolute sample over all channels of the mixed output, so it measures what
  // is really heard and not what a player reports.
  engine->setOutputFilter([&loudest](float* d, int frames, int channels) {
    for (int i = 0; i < frames * channels; ++i) loudest = std::max(loudest, std::fabs(d[i]));
  });
  // The stage is muted before the scare plays, so any peak must have got past a listener volume of
  // 0.
  engine->setListenerVolume(0);
  world.step();
  canvas->AE_PlayJumpscare();
  // Heard through the muted stage by its own player, not by turning the whole stage back up.
  EXPECT_FLOAT_EQ(engine->listenerVolume(), 0.0f) << "the rest of the stage stays muted";
  stepUntil(world.time().time + 0.2);
  EXPECT_GT(loudest, 0.05f) << "the scare is heard";
  // A single voice, the scare's own, shows that the peak did not come from another sound.
  const auto rows = voices();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].clip, "scare");
}

}  // namespace
}  // namespace vrinko::game::test
