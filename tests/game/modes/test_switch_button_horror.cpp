// The tray's side of the switch: picture swap, decoration colours, dark layers, the wobble, and
// the drag effect that stays silent on the horror stage.
#include <gtest/gtest.h>

#include "game/modes/on_drag_fx.h"
#include "game/modes/switch_button_horror.h"
#include "game/stage/stage_context.h"
#include "modes/horror_fixture.h"
#include "vrinko/core/random.h"
#include "vrinko/render/sprite.h"

namespace vrinko::game::test {
namespace {

// Checks the tray's side of the switch on a tray made by buildTray(), then the drag effect on a
// panel of its own. A test hands SwitchButtonHorror its picture lists, calls Switch and reads back
// pictures, colours and the captured log; the dark layers and the wobble have calls of their own.
// The switch collects the tray's icons once, at first use, so the tray must be complete before the
// first call that needs them. picture() returns a new sprite each time, so the tests compare by
// name where they did not keep the pointer.
std::shared_ptr<Sprite> picture(const std::string& name) { return Sprite::solid(Color::white(), {16, 16}, name); }

// The index is part of the name, so "horror2" on icon 1 would give away a swap that is off by one.
std::vector<std::shared_ptr<Sprite>> pictures(const std::string& prefix, int n) {
  std::vector<std::shared_ptr<Sprite>> out;
  for (int i = 0; i < n; ++i) out.push_back(picture(prefix + std::to_string(i)));
  return out;
}

constexpr Color kRed{1, 0, 0, 1};

class TrayTest : public StageTest {
 protected:
  Object* tray = nullptr;
  SwitchButtonHorror* sw = nullptr;
  std::vector<DargDropUI*> icons;
  std::vector<Image*> decorationPictures;  // child 0 and 1 of the first decoration, child 0 of the second

  // A tray of n icons (the last one inactive), each with its picture child "Active" and, when
  // asked, a "Dark" layer; two decorations with the children the colouring needs.
  void buildTray(int n, bool darkLayers = true, int firstDecorationChildren = 2) {
    world.engine().beginConstruction();
    tray = world.createObject("Tray");
    // Added before any icon exists. This works because the icons are gathered at first use and not
    // when the component is added.
    sw = tray->addComponent<SwitchButtonHorror>();
    Object* row = world.createObject("Icons", tray);
    for (int i = 0; i < n; ++i) {
      Object* o = world.createObject("Icon" + std::to_string(i), row);
      // Must stay the icon's first child, since pictureOf() takes child 0. "Dark" is therefore
      // created after it.
      Object* active = world.createObject("Active", o);
      active->addComponent<Image>();
      // Only icons 0, 2, 4 and so on get a dark layer, which gives the tests icons without one to
      // skip.
      if (darkLayers && i % 2 == 0) world.createObject("Dark", o)->setActive(false);
      auto* icon = o->addComponent<DargDropUI>();
      icon->Enabled_Icon = picture("cute" + std::to_string(i));
      icon->Disaled_Icon = picture("cuteOff" + std::to_string(i));
      active->getComponent<Image>()->sprite = icon->Enabled_Icon;
      icons.push_back(icon);
      if (i == n - 1) o->setActive(false);
    }
    Object* deco0 = world.createObject("Trim", tray);
    Object* deco1 = world.createObject("Badge", tray);
    for (int i = 0; i < firstDecorationChildren; ++i)
      decorationPictures.push_back(world.createObject("Line" + std::to_string(i), deco0)->addComponent<Image>());
    // This picture comes last, so its index depends on firstDecorationChildren: 2 with the usual
    // two lines, 1 when the first decoration has a single line.
    decorationPictures.push_back(world.createObject("Glyph", deco1)->addComponent<Image>());
    sw->_imageUI = {deco0->addComponent<Image>(), deco1->addComponent<Image>()};
    world.engine().endConstruction();
  }

  Image& pictureOf(int i) const {
    return *icons[static_cast<std::size_t>(i)]->transform().child(0).object().getComponent<Image>();
  }
};

// Twelve icons, eleven horror pictures: the twelfth keeps its own pictures both ways, and the
// inactive last icon still counts in the order.
TEST_F(TrayTest, IconsPastTheEndOfTheHorrorListsKeepTheirPictures) {
  buildTray(12);
  // Both lists have eleven pictures for twelve icons. Two equal lists shorter than the tray are
  // valid, so the log must stay empty through both switches.
  sw->SetHorrorIcons(pictures("horror", 11), pictures("horrorOff", 11));
  const auto cuteLast = icons[11]->Enabled_Icon;
  Log::beginCapture();
  sw->Switch(true);
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(icons[static_cast<std::size_t>(i)]->Enabled_Icon, sw->GetHorrorIcons(i));
    EXPECT_EQ(icons[static_cast<std::size_t>(i)]->Disaled_Icon, sw->GetDisabledHorrorIcons(i));
    EXPECT_EQ(pictureOf(i).sprite, sw->GetHorrorIcons(i));
    EXPECT_FALSE(pictureOf(i).maskable) << "the horror picture draws outside the tray's mask";
  }
  EXPECT_EQ(icons[11]->Enabled_Icon, cuteLast);
  EXPECT_TRUE(pictureOf(11).maskable);

  // The cute pictures were overwritten on the icons, so the switch must have kept its own copy of
  // them to bring them back, along with the mask setting.
  sw->Switch(false);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(icons[static_cast<std::size_t>(i)]->Enabled_Icon->name, "cute" + std::to_string(i));
    EXPECT_EQ(icons[static_cast<std::size_t>(i)]->Disaled_Icon->name, "cuteOff" + std::to_string(i));
    EXPECT_EQ(pictureOf(i).sprite->name, "cute" + std::to_string(i));
    EXPECT_TRUE(pictureOf(i).maskable);
  }
  EXPECT_TRUE(Log::endCapture().empty()) << "shorter lists are allowed";
}

// Lists that do not fit the tray are a scene error: the swap stops at the shorter list and one
// error line names the tray.
struct ListCase {
  const char* name;
  int horror, disabled;
  int switched;  // icons that take horror pictures
};

class TrayListTest : public TrayTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(TrayListTest, ListsThatDoNotFitStopAtTheShorterOneWithOneErrorLine) {
  const ListCase& c = GetParam();
  buildTray(4);
  sw->SetHorrorIcons(pictures("horror", c.horror), pictures("horrorOff", c.disabled));
  Log::beginCapture();
  sw->Switch(true);
  const auto lines = Log::endCapture();
  // One line for the whole call, even when both lists are too long, as in the case with 6 and 6.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("SwitchButtonHorror on Tray"), std::string::npos) << lines[0].text;
  // With 3 horror and 2 disabled pictures, icon 2 stays "cute2" although a third horror picture
  // exists: an icon changes only when both lists have an entry for it.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(icons[static_cast<std::size_t>(i)]->Enabled_Icon->name,
              (i < c.switched ? "horror" : "cute") + std::to_string(i));
}

// The number switched is the smallest of the tray's 4 icons and the two list lengths: min(4, 6, 6)
// = 4, min(4, 4, 5) = 4 and min(4, 3, 2) = 2.
INSTANTIATE_TEST_SUITE_P(Lists, TrayListTest,
                         ::testing::Values(ListCase{"HorrorLongerThanTheTray", 6, 6, 4},
                                           ListCase{"DisabledLongerThanTheTray", 4, 5, 4},
                                           ListCase{"DisabledShorterThanHorror", 3, 2, 2}),
                         [](const ::testing::TestParamInfo<ListCase>& p) { return std::string(p.param.name); });

TEST_F(TrayTest, DecorationsTurnRedInHorrorAndBackToTheirCuteColours) {
  buildTray(2);
  sw->Switch(true);
  for (Image* img : decorationPictures) EXPECT_EQ(img->color, kRed);
  sw->Switch(false);
  // The pictures start out plain white, so this alpha of 90 / 255, about 0.35, is a value the
  // switch sets itself and not the old colour put back.
  EXPECT_EQ(decorationPictures[0]->color, (Color{1, 1, 1, 90.0f / 255.0f}));
  EXPECT_EQ(decorationPictures[1]->color, Color::white());
  EXPECT_EQ(decorationPictures[2]->color, Color::white());
}

TEST_F(TrayTest, ADecorationWithTooFewChildrenIsSkippedWithOneErrorLine) {
  buildTray(2, true, 1);  // the first decoration has one child picture, not two
  Log::beginCapture();
  sw->Switch(true);
  const auto lines = Log::endCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("Tray/Trim"), std::string::npos) << lines[0].text;
  EXPECT_EQ(decorationPictures[0]->color, Color::white()) << "the short decoration is left alone";
  // With one line in the first decoration, index 1 is the second decoration's glyph. One bad
  // decoration must not stop the others from being coloured.
  EXPECT_EQ(decorationPictures[1]->color, kRed) << "the other one still turns";
}

TEST_F(TrayTest, DecorationsAreLeftAloneUnlessThereAreExactlyTwo) {
  buildTray(2);
  // Leaves one decoration that has all its children and would be coloured if the switch went
  // through the list without checking its size.
  sw->_imageUI.pop_back();
  sw->Switch(true);
  for (Image* img : decorationPictures) EXPECT_EQ(img->color, Color::white());
}

TEST_F(TrayTest, DarkLayersShowAndHideAndIconsWithoutOneAreSkipped) {
  buildTray(5);
  sw->SetDarkLayersActive(true);
  // One entry per icon, with the inactive last one counted. Icons 1 and 3 have an empty entry, so
  // index i in this list still means icon i.
  ASSERT_EQ(sw->darkLayers.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(static_cast<bool>(sw->darkLayers[i]), i % 2 == 0);
    if (sw->darkLayers[i]) {
      EXPECT_TRUE(sw->darkLayers[i]->activeSelf());
    }
  }
  sw->SetDarkLayersActive(false);
  for (const auto& d : sw->darkLayers) {
    if (d) {
      EXPECT_FALSE(d->activeSelf());
    }
  }
}

TEST_F(TrayTest, TheIconListIsCollectedOnceAndLaterIconsAreNotSeen) {
  buildTray(3);
  // Four pictures for three icons: if the late icon were seen, there would be a picture for it, so
  // its unchanged name proves that it was not collected.
  sw->SetHorrorIcons(pictures("horror", 4), pictures("horrorOff", 4));
  // Called for its side effect: it makes the switch gather its icons before the late one is added.
  sw->SetDarkLayersActive(false);
  Object* late = world.createObject("Late", icons[0]->object().parent());
  auto* lateIcon = late->addComponent<DargDropUI>();
  lateIcon->Enabled_Icon = picture("lateCute");
  // Lists longer than the collected tray log an error, as the list cases above show. The capture
  // keeps that expected line out of the test output.
  Log::beginCapture();
  sw->Switch(true);
  Log::endCapture();
  EXPECT_EQ(sw->_dargDrops.size(), 3u);
  EXPECT_EQ(lateIcon->Enabled_Icon->name, "lateCute");
}

// The wobble: random tilts within ±3° every frame while on, every icon straight again in the
// frame that finds it off; ignored in horror, but switching it off still stops a running one.
TEST_F(TrayTest, TheWobbleTiltsEveryFrameAndEndsWithEveryIconStraight) {
  Random::seed(7);
  buildTray(4);
  sw->SetButtonShakeActive(true);
  float largest = 0;
  int tilted = 0;
  for (int f = 0; f < 30; ++f) {
    world.step();
    for (DargDropUI* icon : icons) {
      const float z = icon->transform().localEulerAngles().z;
      largest = std::max(largest, std::abs(z));
      if (z != 0) ++tilted;
    }
  }
  EXPECT_LE(largest, 3.0f);
  // Thirty frames of four icons give 120 readings. Without the inactive last icon there would be
  // at most 90, so more than 100 proves that it wobbles too.
  EXPECT_GT(tilted, 100);
  EXPECT_GT(largest, 1.0f);

  // The horror flag is set first on purpose: the horror stage refuses only the start of a wobble.
  // Were the stop refused as well, the icons would keep tilting after the switch.
  StageContext::of(world).Horrormode = true;
  sw->SetButtonShakeActive(false);
  world.step();
  world.step();
  for (DargDropUI* icon : icons) EXPECT_EQ(icon->transform().localEulerAngles().z, 0.0f);
  EXPECT_FALSE(sw->buttonShakeCor.running());

  sw->SetButtonShakeActive(true);
  EXPECT_FALSE(sw->buttonShakeActive) << "no wobble on the horror stage";
  world.step();
  for (DargDropUI* icon : icons) EXPECT_EQ(icon->transform().localEulerAngles().z, 0.0f);
}

TEST_F(TrayTest, TwoWobblesBothEndWhenTheFlagGoesOff) {
  buildTray(2);
  sw->SetButtonShakeActive(true);
  // Copied, because the second start overwrites buttonShakeCor and the first wobble could no
  // longer be reached through it.
  const RoutineHandle first = sw->buttonShakeCor;
  sw->SetButtonShakeActive(true);
  const RoutineHandle second = sw->buttonShakeCor;
  world.step();
  EXPECT_TRUE(first.running());
  EXPECT_TRUE(second.running());
  // Both wobbles watch the same flag, so turning it off once ends both in the next frame,
  // including the one whose handle was replaced.
  sw->SetButtonShakeActive(false);
  world.step();
  EXPECT_FALSE(first.running());
  EXPECT_FALSE(second.running());
}

// ---------------------------------------------------------------- the drag effect

class DragFxTest : public HorrorStageTest {};

TEST_F(DragFxTest, ShowsItsPanelAndSoundsOnTheCuteStageAndStaysSilentInHorror) {
  enableAudio();
  buildStage(1);
  Object* carrier = world.createObject("Icon_Black");
  auto* player = carrier->addComponent<AudioPlayer>();
  player->playOnAwake = false;
  // Two seconds outlast the few frames of the drag, so the player falls silent because the drag
  // ended and not because the clip did.
  player->clip = clip("drag_fx", 2.0);
  auto* fx = carrier->addComponent<OnDragFX>();
  Object* panel = world.createObject("FXPanel");
  panel->setActive(false);
  fx->FXPanel = panel;
  world.step();
  PointerEventData e;

  fx->onBeginDrag(e);
  world.step();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(player->isPlaying());
  fx->onDrag(e);  // every drag step keeps it on, without restarting the sound
  world.step();
  fx->onEndDrag(e);
  world.step();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(player->isPlaying());

  // Set between two drags on the same component, so the effect has to look at the mode for each
  // drag and not remember it from the first.
  StageContext::of(world).Horrormode = true;
  fx->onBeginDrag(e);
  fx->onDrag(e);
  world.step();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(player->isPlaying());
  fx->onEndDrag(e);
  world.step();

  // voices() still lists a sound after it has stopped, so the count covers the whole test. A
  // restart in onDrag would add a second row.
  int fxVoices = 0;
  for (const auto& v : voices())
    if (v.clip == "drag_fx") ++fxVoices;
  EXPECT_EQ(fxVoices, 1) << "one sound for the cute drag, none for the horror one";
}

}  // namespace
}  // namespace vrinko::game::test
