// The icon wave before the switch to horror: what starts it, its timing (0.1 s, then one icon
// every waveDuration, then the switch a frame later), the tray it leaves behind, the Skelk and
// Tovi pictures, and the lyrics panel of a Skelk performer.
#include <gtest/gtest.h>

#include "game/modes/special_black_and_white.h"
#include "game/stage/stage_context.h"
#include "modes/horror_fixture.h"
#include "vrinko/render/sprite.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

// Builds a small stage with a tray of icons around one SpecialBlackAndWhite and checks the wave
// from start to finish, and the cases where it must not start or must stop early. build() sets the
// pointers the tests read, so each test calls it before anything else. A test then drops a
// performer or invokes one of the clock's events, steps the world by frames and looks at the live
// tray, its copy and the recorded switches. Pictures are compared by pointer, which works because
// picture() hands out one shared sprite per name.
class BlackAndWhiteTest : public HorrorStageTest {
 protected:
  SpecialBlackAndWhite* wave = nullptr;
  GridLayoutGroup* grid = nullptr;
  std::vector<DargDropUI*> trayIcons;
  Image* lyrics = nullptr;
  std::map<std::string, std::shared_ptr<Sprite>> pictures;

  // Caches by name, so a second call returns the same pointer. The tests compare shared pointers,
  // not pixels, and a fresh sprite for each call would make every such comparison fail.
  std::shared_ptr<Sprite> picture(const std::string& name) {
    auto& p = pictures[name];
    if (!p) p = Sprite::solid(Color::white(), {8, 8}, name);
    return p;
  }

  // A stage of three slots, a tray of `iconCount` icons (the last one black) and the wave.
  void build(int iconCount) {
    buildStage(3);
    world.engine().beginConstruction();
    Object* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    Object* bottom = world.createObject("Bottom", canvas);
    bottom->addComponent<RectTransform>();
    Object* tray = world.createObject("Tray", bottom);
    // Ten cells of 90 need 900 units before any spacing, so the largest tray used here fits a
    // width of 1000.
    tray->addComponent<RectTransform>()->sizeDelta = {1000, 200};
    grid = tray->addComponent<GridLayoutGroup>();
    grid->cellSize = {90, 90};
    for (int i = 0; i < iconCount; ++i) {
      Object* o = world.createObject("Icon" + std::to_string(i), tray);
      o->addComponent<RectTransform>();
      o->addComponent<Image>()->sprite = picture("frame");
      Object* active = world.createObject("Active", o);
      active->addComponent<RectTransform>();
      active->addComponent<Image>()->sprite = picture("icon" + std::to_string(i));
      auto* icon = o->addComponent<DargDropUI>();
      // The black icon is the last one: Icon9 in a tray of ten, Icon2 in a tray of three.
      // dropFromBlackIcon() relies on this when it takes trayIcons.back().
      icon->Black = i == iconCount - 1;
      trayIcons.push_back(icon);
    }
    Object* panel = world.createObject("LyricsPanel", bottom);
    lyrics = world.createObject("LyricsText", panel)->addComponent<Image>();
    Object* dressing = world.createObject("BlackAndWhite");
    wave = dressing->addComponent<SpecialBlackAndWhite>();
    for (Vocel* v : slots) wave->vocels.emplace_back(v);
    wave->beatManager = clock;
    wave->lyricsText = lyrics;
    wave->gridLayout = grid;
    wave->waveDuration = 0.2f;
    // Icons 0 and 1 play these two roles, so iconCount must be at least 3 for the black icon to be
    // a different one.
    wave->skelk = trayIcons[0];
    wave->tovi = trayIcons[1];
    for (const char* n : {"skelkHorrorEnabled", "toviHorrorEnabled", "skelkCuteEnabled", "toviCuteEnabled",
                          "skelkHorrorDisabled", "toviHorrorDisabled", "skelkCuteDisabled", "toviCuteDisabled"})
      picture(n);
    wave->skelkHorrorEnabled = picture("skelkHorrorEnabled");
    wave->toviHorrorEnabled = picture("toviHorrorEnabled");
    wave->skelkCuteEnabled = picture("skelkCuteEnabled");
    wave->toviCuteEnabled = picture("toviCuteEnabled");
    wave->skelkHorrorDisabled = picture("skelkHorrorDisabled");
    wave->toviHorrorDisabled = picture("toviHorrorDisabled");
    wave->skelkCuteDisabled = picture("skelkCuteDisabled");
    wave->toviCuteDisabled = picture("toviCuteDisabled");
    world.engine().endConstruction();
    world.step();
    // The icons need their grid positions before a wave starts, because the first test compares
    // each copied icon's place with its original's.
    grid->applyLayout();
  }

  // Looks among the live tray's siblings. A copy already asked to be destroyed can still be in the
  // child list until the frame ends, so it counts as gone.
  Object* copyOfTray() const {
    Object* parent = grid->object().parent();
    for (Object* c : parent->children())
      if (c->name() == "Tray (wave)" && !c->destroyRequested()) return c;
    return nullptr;
  }

  // Drops the black performer as the black icon's drag does.
  ZindleSpecialBlack* dropFromBlackIcon(int slot) {
    return dropBlack(slot, trayIcons.back());
  }
};

TEST_F(BlackAndWhiteTest, TheIconsVanishOneByOneAndTheStageTurnsRightAfterTheLast) {
  build(10);
  recordSwitches();
  EXPECT_FALSE(lyrics->object().parent()->activeSelf()) << "the lyrics panel starts hidden";
  stepUntil(0.5);
  const double dropped = world.time().time;
  ASSERT_NE(dropFromBlackIcon(1), nullptr);
  ASSERT_TRUE(wave->WaveRunning());
  EXPECT_FALSE(grid->object().activeSelf()) << "the live tray hides at once";
  Object* copy = copyOfTray();
  ASSERT_NE(copy, nullptr);
  // Directly after the live tray among its siblings, so the copy takes the same place in the order
  // of the panel's children.
  EXPECT_EQ(copy->transform().siblingIndex(), grid->object().transform().siblingIndex() + 1);
  ASSERT_EQ(wave->icons.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    auto* original = trayIcons[i]->object().getComponent<RectTransform>();
    auto* pictured = wave->icons[i]->getComponent<RectTransform>();
    EXPECT_EQ(pictured->anchoredPosition, original->anchoredPosition) << "icon " << i << " keeps its place";
    EXPECT_EQ(wave->icons[i]->transform().find("Active")->object().getComponent<Image>()->sprite,
              picture("icon" + std::to_string(i)));
  }

  // Handles of the test's own, because the copy is destroyed in the end: an empty handle then
  // counts as hidden, and the indices stay fixed whatever happens to wave->icons.
  std::vector<Handle<Object>> copied(wave->icons.begin(), wave->icons.end());
  // -1 means not hidden yet, so only the first frame in which an icon is gone gets recorded.
  std::vector<double> hidden(10, -1);
  // The switch is due about 2.1 s after the drop. The 3 s limit only ends the loop if it never
  // comes.
  while (switches.empty() && world.time().time < dropped + 3) {
    world.step();
    for (std::size_t i = 0; i < 10; ++i)
      if (hidden[i] < 0 && (!copied[i] || !copied[i]->activeSelf())) hidden[i] = world.time().time;
  }
  for (std::size_t i = 0; i < 10; ++i) {
    // Icon 0 is due 0.1 s after the drop and icon 9 at 0.1 + 9 * 0.2 = 1.9 s. Time moves in whole
    // frames, so each may be up to one frame late but never early.
    const double due = dropped + 0.1 + 0.2 * static_cast<double>(i);
    EXPECT_GE(hidden[i], due - 1e-9) << "icon " << i;
    EXPECT_LE(hidden[i], due + kFrame + 1e-9) << "icon " << i;
  }
  ASSERT_EQ(switches.size(), 1u);
  // The last icon goes at 1.9 s and one more waveDuration follows it, which makes 2.1 s.
  EXPECT_GT(switches[0], dropped + 2.1);
  EXPECT_LE(switches[0], dropped + 2.1 + 2 * kFrame) << "the last wait and one frame";
  EXPECT_TRUE(StageContext::of(world).Horrormode);
  world.step();
  EXPECT_TRUE(grid->object().activeSelf()) << "the live tray is back";
  EXPECT_EQ(copyOfTray(), nullptr) << "and the copy gone";
}

TEST_F(BlackAndWhiteTest, OnlyTheBlackIconOnTheCuteStageStartsAWave) {
  build(4);
  stepUntil(0.5);
  // drop() is called directly here, so the test itself names the icon the performer came from.
  // With four icons the black one is index 3, and index 2 is an ordinary one.
  StageContext::of(world).dragDropUI = trayIcons[2];
  drop(0, "Blue");
  EXPECT_FALSE(wave->WaveRunning()) << "another icon";
  clock->onHorror.invoke();
  EXPECT_TRUE(wave->horrorMode);
  ASSERT_NE(dropFromBlackIcon(1), nullptr);
  EXPECT_FALSE(wave->WaveRunning()) << "the black icon on the horror stage";
  EXPECT_EQ(copyOfTray(), nullptr);
}

TEST_F(BlackAndWhiteTest, AWaveThatFindsNoBlackPerformerLeavesTheLiveTrayAndNoCopy) {
  build(4);
  recordSwitches();
  stepUntil(0.5);
  ZindleSpecialBlack* black = dropFromBlackIcon(1);
  ASSERT_NE(black, nullptr);
  // Removes the performer about 0.1 s into the wave, when the first icon is due to vanish.
  stepUntil(0.6);
  slots[1]->DismissMe();
  world.step();  // its object goes at the end of the frame
  // With four icons the switch would come about 0.1 + 4 * 0.2 = 0.9 s after the drop, near 1.4 s,
  // so by 1.5 s a wave still alive would have shown itself.
  stepUntil(1.5);
  EXPECT_FALSE(wave->WaveRunning());
  EXPECT_TRUE(switches.empty());
  EXPECT_TRUE(grid->object().activeSelf());
  EXPECT_EQ(copyOfTray(), nullptr);
}

TEST_F(BlackAndWhiteTest, DisablingItDuringTheWaveBringsTheTrayBack) {
  build(4);
  stepUntil(0.5);
  ASSERT_NE(dropFromBlackIcon(1), nullptr);
  // This is 0.2 s into the wave: icon 0 went at 0.1 s and icon 1 is due at 0.3 s, so the component
  // is disabled between two icons.
  stepUntil(0.7);
  wave->setEnabled(false);
  // The live tray must be back within the setEnabled call itself. Only the copy is given a frame
  // to disappear.
  EXPECT_TRUE(grid->object().activeSelf());
  world.step();
  EXPECT_EQ(copyOfTray(), nullptr);
}

TEST_F(BlackAndWhiteTest, SkelkAndToviTakeThePicturesOfTheStagesVariant) {
  build(3);
  clock->onHorror.invoke();
  // Three things must change together: the picture on show and the two stored ones for the enabled
  // and disabled icon. Otherwise the icon would fall back to the other variant's picture when its
  // state changes.
  EXPECT_EQ(trayIcons[0]->activeSprite->sprite, picture("skelkHorrorEnabled"));
  EXPECT_EQ(trayIcons[0]->Enabled_Icon, picture("skelkHorrorEnabled"));
  EXPECT_EQ(trayIcons[0]->Disaled_Icon, picture("skelkHorrorDisabled"));
  EXPECT_EQ(trayIcons[1]->Enabled_Icon, picture("toviHorrorEnabled"));
  EXPECT_EQ(trayIcons[1]->Disaled_Icon, picture("toviHorrorDisabled"));
  clock->onCute.invoke();
  EXPECT_FALSE(wave->horrorMode);
  EXPECT_EQ(trayIcons[0]->activeSprite->sprite, picture("skelkCuteEnabled"));
  EXPECT_EQ(trayIcons[1]->Disaled_Icon, picture("toviCuteDisabled"));
}

TEST_F(BlackAndWhiteTest, ASkelkPerformerShowsTheLyricsWhileItsSlotIsOccupied) {
  build(3);
  Object* panel = lyrics->object().parent();
  stepUntil(0.5);
  drop(0, "Blue");
  EXPECT_FALSE(panel->activeSelf());
  drop(2, "Skelk_Singer");
  EXPECT_TRUE(panel->activeSelf());
  stepUntil(2.0);
  // The panel follows the slot that holds the Skelk performer, so freeing slot 0 must not hide it.
  // Freeing slot 2 hides it within the call, without a frame in between.
  slots[0]->DismissMe();
  EXPECT_TRUE(panel->activeSelf()) << "another slot freed";
  slots[2]->DismissMe();
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace vrinko::game::test
