// The menu screens played from the keyboard: the choice moves only over buttons a click could
// reach now, follows a panel that comes up, and Escape closes the topmost thing, then goes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "catalogue/navigation_world.h"
#include "game/catalogue/mode_select.h"
#include "game/menus/menu_keyboard.h"
#include "game/menus/my_beats_element.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "game/soundboard/music_slot.h"
#include "game/soundboard/popup_manager.h"
#include "game/soundboard/soundboard_manager.h"
#include "vrinko/anim/animator.h"
#include "vrinko/input/input.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

// Tests call open first, since keys_ is null until then. It points into the loaded scene, so once
// Escape has left that scene they look only at scene().
class MenuKeyboardTest : public NavigationTest {
 protected:
  void open(const std::string& scene) {
    load(scene);
    steps(2);
    keys_ = world.findObjectOfType<MenuKeyboard>();
    ASSERT_TRUE(keys_) << scene;
  }
  // The two frames after the key let the choice, or the click it causes, take effect before a test
  // looks at the result.
  void press(Key k) {
    world.services().get<Input>()->injectKey(k);
    steps(2);
  }
  // A null choice becomes an empty name, so a wrong state is reported as a failed comparison and
  // not as a crash.
  std::string chosen() const {
    Button* b = keys_->Chosen();
    return b ? b->object().name() : "";
  }
  // Asks for the reachable buttons afresh on each call, because the set changes as panels open and
  // close.
  bool reachable(const std::string& name) const {
    const auto r = keys_->Reachable();
    return std::any_of(r.begin(), r.end(), [&](Button* b) { return b->object().name() == name; });
  }
  // Needs a chosen button, as it dereferences Chosen without a check; the arrow test asserts that
  // there is one before its first call.
  Vec2 centreOfChosen() const {
    const Rect r = keys_->Chosen()->object().getComponent<RectTransform>()->worldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  MenuKeyboard* keys_ = nullptr;
};

TEST_F(MenuKeyboardTest, TheMainMenuPlaysFromTheKeyboardAndEscapeClosesItsPanel) {
  open("0");
  Object* second = world.findObject("SecondMenu");
  ASSERT_TRUE(second);
  EXPECT_FALSE(keys_->FocusShown()) << "a mouse player never sees the frame";
  press(Key::Tab);
  EXPECT_TRUE(keys_->FocusShown());
  EXPECT_EQ(chosen(), "PlayButton") << "the first key shows the first button in reading order";
  press(Key::Down);
  // Any of the three lower buttons will do, so the test does not depend on which one the layout
  // puts nearest below Play.
  EXPECT_TRUE(chosen() == "RateUs" || chosen() == "Share" || chosen() == "MoreGames") << chosen();
  press(Key::Up);
  EXPECT_EQ(chosen(), "PlayButton");

  press(Key::Return);
  ASSERT_TRUE(second->activeInHierarchy()) << "Return clicks, as the mouse would";
  EXPECT_FALSE(reachable("PlayButton")) << "covered by the panel";
  EXPECT_FALSE(reachable("RateUs"));
  EXPECT_TRUE(reachable("Stages"));
  EXPECT_TRUE(reachable(chosen())) << "the choice moved into the panel: " << chosen();
  // The choice is checked after each press, so a Tab that slips out to a covered button shows even
  // if a later one comes back.
  for (int i = 0; i < 6; ++i) {
    press(Key::Tab);
    EXPECT_TRUE(reachable(chosen())) << "Tab stays in the panel: " << chosen();
  }

  press(Key::Escape);
  EXPECT_FALSE(second->activeInHierarchy());
  EXPECT_EQ(chosen(), "PlayButton") << "back to the button nearest to where the choice was";

  // Press and release get a frame each, so the menu sees them as two separate events.
  world.services().get<Input>()->injectPointerDown({5, 5});
  steps(1);
  world.services().get<Input>()->injectPointerUp();
  steps(1);
  EXPECT_FALSE(keys_->FocusShown()) << "the pointer hides the frame";
}

TEST_F(MenuKeyboardTest, ArrowsMoveTheWayAskedAndEscapeGoesBack) {
  open("scenes/mode_catalogue.json");
  press(Key::Right);
  ASSERT_TRUE(keys_->Chosen());
  EXPECT_NE(keys_->Chosen()->object().parent()->name(), "Header") << "the list first: " << chosen();
  const Vec2 start = centreOfChosen();
  struct Step {
    Key key;
    float dx, dy;  // the sign the centre moves by along each axis (0: not asked)
  };
  // The four arrows make a round, and each is compared with the button before it, not with the
  // start. Only the direction counts, not the distance: Down has dy = 1, so the centre's y must
  // grow, as y runs downwards here.
  const Step steps_[] = {{Key::Right, 1, 0}, {Key::Down, 0, 1}, {Key::Left, -1, 0}, {Key::Up, 0, -1}};
  Vec2 at = start;
  for (const Step& s : steps_) {
    press(s.key);
    const Vec2 now = centreOfChosen();
    if (s.dx != 0) {
      EXPECT_GT((now.x - at.x) * s.dx, 0) << chosen();
    }
    if (s.dy != 0) {
      EXPECT_GT((now.y - at.y) * s.dy, 0) << chosen();
    }
    at = now;
  }
  press(Key::Escape);
  ASSERT_TRUE(until([&] { return scene().name == "main_menu"; })) << "Escape is the screen's Home";
}

TEST_F(MenuKeyboardTest, OnASoundboardReturnPressesAPadAndEscapeClosesThePopupFirst) {
  open("scenes/soundboard_cute.json");
  auto* board = world.findObjectOfType<SoundboardManager>();
  auto* popup = world.findObjectOfType<PopupManager>();
  ASSERT_TRUE(board && popup);
  press(Key::Tab);
  ASSERT_EQ(chosen(), "Slot_Orange") << "the first key shows the board's first pad, not its back button";
  press(Key::Return);
  EXPECT_EQ(board->InPlayCount(), 1);
  // The choice is still on the same pad after the first Return, so the same key now reaches a pad
  // in play.
  press(Key::Return);  // a pad that is playing opens its popup
  ASSERT_TRUE(popup->IsShown());
  press(Key::Escape);
  // The popup may take several frames to close, so the test waits for it; the second Escape must
  // come only when nothing is left to close.
  EXPECT_TRUE(until([&] { return !popup->IsShown(); }, 2));
  EXPECT_EQ(scene().name, "soundboard_cute") << "the first Escape only closed the popup";
  press(Key::Escape);
  ASSERT_TRUE(until([&] { return scene().name != "soundboard_cute"; })) << "the second one goes back";
}

TEST_F(MenuKeyboardTest, WhereToOpensOnItsFirstChoiceAndShiftTabGoesBack) {
  open("0");
  press(Key::Tab);
  ASSERT_EQ(chosen(), "PlayButton");
  press(Key::Return);
  const auto r = keys_->Reachable();
  const auto first = std::find_if(r.begin(), r.end(), [](Button* b) { return b->object().name() != "Close"; });
  ASSERT_NE(first, r.end());
  EXPECT_EQ(chosen(), (*first)->object().name()) << "the panel opens on its first choice, not on its close button";
  const std::string opened = chosen();
  press(Key::Tab);
  const std::string second = chosen();
  ASSERT_NE(second, opened);
  press(Key::BackTab);
  EXPECT_EQ(chosen(), opened) << "Shift+Tab goes back";
  for (std::size_t i = 0; i < 8; ++i) {  // back round the whole panel, one button at a time
    const auto now = keys_->Reachable();
    const auto at = std::find(now.begin(), now.end(), keys_->Chosen());
    ASSERT_NE(at, now.end());
    Button* before = at == now.begin() ? now.back() : *std::prev(at);
    press(Key::BackTab);
    EXPECT_EQ(keys_->Chosen(), before) << "Shift+Tab takes the one before, round from the first to the last";
  }
}

// A popup over a menu screen keeps the keys: the choice stays on it and Escape never reaches the
// screen's back button behind it.
TEST_F(MenuKeyboardTest, PopupsOverAScreenKeepTheKeys) {
  open("scenes/soundboard_cute.json");
  auto* popup = world.findObjectOfType<PopupManager>();
  ASSERT_TRUE(popup);
  const auto inside = [](Button* b, const Object* panel) {
    for (const Object* o = b ? &b->object() : nullptr; o; o = o->parent())
      if (o == panel) return true;
    return false;
  };
  press(Key::Tab);
  press(Key::Return);
  press(Key::Return);  // the playing pad's popup
  ASSERT_TRUE(popup->IsShown());
  const Key moves[] = {Key::Tab, Key::Down, Key::Right, Key::Left, Key::Up, Key::BackTab};
  for (Key k : moves) {
    press(k);
    EXPECT_TRUE(inside(keys_->Chosen(), popup->Popup.get())) << keyName(k) << " left the popup: " << chosen();
  }
  press(Key::Escape);
  ASSERT_TRUE(until([&] { return !popup->IsShown(); }, 2));

  // The recorder's question about a finished recording: no way out by Escape, and no way back.
  RecorderManager* rm = Rekko::shared(world).Instance->recorder.get();
  ASSERT_TRUE(rm && until([&] { return rm->IsInit(); }));
  rm->Record();
  seconds(25);
  rm->Record();
  steps(2);
  Object* done = rm->DoneRecording_Popup.get();
  ASSERT_TRUE(done && done->activeInHierarchy());
  for (Key k : moves) {
    press(k);
    EXPECT_TRUE(inside(keys_->Chosen(), done)) << keyName(k) << " left the question: " << chosen();
  }
  press(Key::Escape);
  steps(30);
  EXPECT_EQ(scene().name, "soundboard_cute") << "Escape did not leave the screen behind the question";
  EXPECT_TRUE(done->activeInHierarchy());
}

// A list longer than its screen scrolls to follow the choice: Tab and Down reach every row of
// the stage catalogue and of the saved beats at 16:9, and a chosen row is on the screen.
struct ListCase {
  const char* scene;
  bool savedBeats;  // the rows are the saved beats' play buttons, else the catalogue's stages
  Key key;
};

class ListScrollTest : public MenuKeyboardTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListScrollTest, EveryRowIsReachedAndScrolledOntoTheScreen) {
  const ListCase& lc = GetParam();
  std::string list = R"({"allRecordClipInfo":[)";
  for (int i = 0; i < 14; ++i)
    list += std::string(i ? "," : "") + R"({"name":"beat )" + std::to_string(i) + R"(","indexType":0})";
  store().setString("List_Records", list + "]}");
  open(lc.scene);
  steps(10);
  // The rows: each a list entry with at least one button a click could press.
  std::vector<const Object*> rows;
  const auto usable = [](Button* b) { return b && b->isActiveAndEnabled() && b->isInteractable(); };
  const auto findRows = [&] {
    rows.clear();
    if (lc.savedBeats) {
      for (MyBeatsElement* e : world.findObjectsOfType<MyBeatsElement>())
        if (usable(e->_shareButton.get()) || usable(e->_playButton.get()) || usable(e->_detetButton.get()))
          rows.push_back(&e->object());
    } else {
      for (ModeSelect* m : world.findObjectsOfType<ModeSelect>())
        if (usable(m->_clickPlay.get())) rows.push_back(&m->object());
    }
    return rows.size() >= 6;
  };
  ASSERT_TRUE(until(findRows, 5)) << rows.size() << " rows";
  steps(5);  // laid out
  findRows();
  // Where each row was before any key: the lowest ones start out of sight.
  float lowestStart = 0;
  std::map<const Object*, float> startY;
  for (const Object* r : rows)
    if (const RectTransform* t = r->getComponent<RectTransform>()) {
      startY[r] = t->worldRect().y + t->worldRect().height / 2;
      lowestStart = std::max(lowestStart, startY[r]);
    }
  ASSERT_GT(lowestStart, 360) << "the list is longer than the screen";
  const auto rowOf = [&](Button* b) -> const Object* {
    for (const Object* o = b ? &b->object() : nullptr; o; o = o->parent())
      if (std::find(rows.begin(), rows.end(), o) != rows.end()) return o;
    return nullptr;
  };
  std::vector<const Object*> seen;
  press(Key::Tab);  // shows the frame
  for (int i = 0; i < 160 && seen.size() < rows.size(); ++i) {
    press(lc.key);
    const Object* row = rowOf(keys_->Chosen());
    if (!row) continue;
    if (std::find(seen.begin(), seen.end(), row) == seen.end()) seen.push_back(row);
    const Vec2 c = centreOfChosen();
    EXPECT_TRUE(c.y >= 0 && c.y <= 360 && c.x >= 0 && c.x <= 640)
        << "the chosen row " << chosen() << " is scrolled onto the screen, at " << c.x << ", " << c.y;
  }
  if (lc.key == Key::Tab) {
    EXPECT_EQ(seen.size(), rows.size()) << "every row is reached";
  } else {
    // Down follows one column of a grid to its end, scrolling as it goes: it reaches a row that
    // started out of sight.
    float lowestReached = 0;
    for (const Object* r : seen) lowestReached = std::max(lowestReached, startY[r]);
    EXPECT_GT(lowestReached, 360) << "Down reached a row below the screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ListScrollTest,
                         ::testing::Values(ListCase{"scenes/mode_catalogue.json", false, Key::Tab},
                                           ListCase{"scenes/mode_catalogue.json", false, Key::Down},
                                           ListCase{"scenes/saved_beats.json", true, Key::Tab},
                                           ListCase{"scenes/saved_beats.json", true, Key::Down}));

}  // namespace
}  // namespace vrinko::game::test
