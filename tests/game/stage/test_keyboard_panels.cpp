// The shipped stage played from keys while something is up over it: the recorder's naming popup
// gives its field the keys at once (typed letters are the name, Enter saves, Escape leaves the
// field and the question stays), every popup keeps the keys from the stage behind it, the
// settings panel and the controls card show the frame on their buttons and press them from the
// keyboard, and Shift+Tab goes back where Tab goes forward.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "catalogue/navigation_world.h"
#include "game/common/button_focus.h"
#include "game/common/key_modal.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "game/stage/keyboard_play.h"
#include "game/stage/stage_context.h"
#include "game/stage/ui_manager.h"
#include "game/stage/vocel.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/input/input.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/input_field.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

class StageKeysTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    load("scenes/stage_original.json");
    steps(3);
    keys = world.findObjectOfType<KeyboardPlay>();
    ui = world.findObjectOfType<UiManager>();
    Rekko* rekko = Rekko::shared(world).Instance.get();
    recorder = rekko ? rekko->recorder.get() : nullptr;
    ASSERT_TRUE(keys && ui && recorder);
    ASSERT_TRUE(until([&] { return recorder->IsInit(); }));
  }
  Input& input() { return *world.services().get<Input>(); }
  void press(Key k) {
    input().injectKey(k);
    steps(2);
  }
  // A letter as the window delivers it: its text and its key.
  void typeLetter(const std::string& letter, Key k) {
    input().injectText(letter);
    input().injectKey(k);
    steps(2);
  }
  // The frame's box has its centre on the object (the frame is drawn round a button of it).
  static bool inside(Rect r, const Object& o) {
    const RectTransform* t = o.getComponent<RectTransform>();
    if (!t || r.width <= 0) return false;
    Rect p = t->worldRect();
    // A popup's root may be a full-screen shade; its first child is the card drawn on it.
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    return cx >= p.x && cx <= p.x + p.width && cy >= p.y && cy <= p.y + p.height;
  }
  static bool shown(const Handle<Object>& o) { return o.get() && o.get()->activeInHierarchy(); }
  bool settingsShown() const { return shown(ui->SettingsPanel); }
  void recordFor(double s) {
    recorder->Record();
    seconds(s);
    recorder->Record();
    steps(2);
  }
  void openNaming() {
    recordFor(25);
    ASSERT_TRUE(shown(recorder->DoneRecording_Popup));
    live(recorder->_OpenSaveButton).onClick.invoke();  // the click a mouse would make
    steps(2);
    ASSERT_TRUE(shown(recorder->NameBeat_Popup));
  }
  template <class T>
  static T& live(const Handle<T>& h) {
    EXPECT_TRUE(h.get());
    return *h.get();
  }
  // What a key meant for a popup must never change on the stage behind it.
  struct Stage {
    KeyboardPlay::Row row;
    int icon, slot;
    bool settings, card, inHand;
    int performers;
    bool operator==(const Stage&) const = default;
  };
  Stage stage() {
    return {keys->row,
            keys->iconIndex,
            keys->slotIndex,
            settingsShown(),
            keys->ControlsCardShown(),
            bool(keys->inHand),
            StageContext::of(world).ActiveCount};
  }
  KeyboardPlay* keys = nullptr;
  UiManager* ui = nullptr;
  RecorderManager* recorder = nullptr;
};

TEST_F(StageKeysTest, TheNameFieldTakesTheKeysAtOnceAndEnterSaves) {
  openNaming();
  InputField& field = live(recorder->_recorderName);
  EXPECT_TRUE(field.isFocused()) << "the field has the keys when its popup opens";
  const Stage before = stage();
  typeLetter("m", Key::M);
  typeLetter("s", Key::S);
  typeLetter("o", Key::O);
  EXPECT_EQ(field.text, "mso");
  EXPECT_EQ(stage(), before) << "no shortcut of the stage fired while typing";
  EXPECT_FALSE(settingsShown()) << "S typed into the name did not open the settings";
  EXPECT_FLOAT_EQ(world.services().get<AudioEngine>()->listenerVolume(), 1.0f) << "the music was not silenced";

  press(Key::Return);
  EXPECT_FALSE(shown(recorder->NameBeat_Popup)) << "Enter in the field saved";
  ASSERT_TRUE(until([&] { return shown(recorder->BeatSaved_Popup); }, 5));
  ASSERT_EQ(recorder->allRecordClips.allRecordClipInfo.size(), 1u);
  EXPECT_EQ(recorder->allRecordClips.allRecordClipInfo[0].name, "mso");
}

TEST_F(StageKeysTest, EscapeLeavesTheNameFieldAndTheQuestionStays) {
  openNaming();
  InputField& field = live(recorder->_recorderName);
  typeLetter("o", Key::O);
  ASSERT_EQ(field.text, "o") << "the field had the keys";
  press(Key::Escape);
  EXPECT_FALSE(field.isFocused()) << "Escape left the field";
  EXPECT_TRUE(shown(recorder->NameBeat_Popup)) << "the question stays as it is";
  EXPECT_FALSE(shown(recorder->DoneRecording_Popup));
  EXPECT_TRUE(Rekko::shared(world).Instance->audioListenerActive) << "nothing was thrown away";
  EXPECT_TRUE(recorder->allRecordClips.allRecordClipInfo.empty()) << "nor saved";
  press(Key::Escape);
  EXPECT_TRUE(shown(recorder->NameBeat_Popup)) << "a second Escape does not throw the recording away either";
}

// Every popup against every key the stage answers to: the stage behind stays as it was, and
// only Escape may close a popup that has a way out.
TEST_F(StageKeysTest, WhileAPopupIsUpKeysActOnThePopupOnly) {
  struct Popup {
    const char* name;
    std::function<void()> open;
    Handle<Object> RecorderManager::*object;
    bool escapeCloses;
  };
  const Popup popups[] = {
      {"too short", [&] { recordFor(1); }, &RecorderManager::TooShort_Popup, true},
      {"done question",
       [&] {
         seconds(25);  // the too-short popup closed, the recording went on; now it can end
         recorder->Record();
         steps(2);
       },
       &RecorderManager::DoneRecording_Popup, false},
      {"naming, field left",
       [&] {
         live(recorder->_OpenSaveButton).onClick.invoke();
         steps(2);
         press(Key::Escape);
       },
       &RecorderManager::NameBeat_Popup, false},
      {"beat saved",
       [&] {
         live(recorder->_recorderName).setText("kept");
         live(recorder->_SaveClipFileButton).onClick.invoke();
         ASSERT_TRUE(until([&] { return shown(recorder->BeatSaved_Popup); }, 5));
         steps(2);
       },
       &RecorderManager::BeatSaved_Popup, true},
  };
  const Key stageKeys[] = {Key::S,     Key::M,  Key::O,    Key::R,   Key::Delete,  Key::Backspace, Key::Left,
                           Key::Right, Key::Up, Key::Down, Key::Tab, Key::BackTab, Key::F1,        Key::Question};
  press(Key::Right);  // the keyboard's choice is somewhere to be kept
  for (const Popup& p : popups) {
    p.open();
    const Handle<Object>& popup = recorder->*p.object;
    ASSERT_TRUE(shown(popup)) << p.name;
    EXPECT_TRUE(inside(keys->FocusRect(), live(popup))) << p.name << ": the frame shows on the popup";
    const KeyModal* m = live(popup).getComponent<KeyModal>();
    if (m && m->closer.get() && ButtonFocus::Reachable(world, popup.get()).size() > 1) {
      const Rect c = m->closer.get()->object().getComponent<RectTransform>()->worldRect();
      const Rect f = keys->FocusRect();
      EXPECT_FALSE(f.x <= c.x && f.x + f.width >= c.x + c.width && f.y <= c.y && f.y + f.height >= c.y + c.height)
          << p.name << ": the popup opens on its first choice, not on its close button";
    }
    const Stage before = stage();
    for (Key k : stageKeys) {
      press(k);
      EXPECT_EQ(stage(), before) << p.name << ", key " << keyName(k) << " reached the stage";
      EXPECT_TRUE(shown(popup)) << p.name << ", key " << keyName(k);
      if (keys->ControlsCardShown()) keys->ShowControlsCard(false);
    }
    press(Key::Escape);
    EXPECT_EQ(stage(), before) << p.name << ", Escape reached the stage";
    EXPECT_EQ(shown(popup), !p.escapeCloses) << p.name << ": Escape";
  }
}

TEST_F(StageKeysTest, TheSettingsPanelShowsTheFrameAndPressesItsButtonsFromKeys) {
  store().setInt("DarkMode", 0);
  press(Key::S);
  ASSERT_TRUE(settingsShown());
  const Object& panel = live(ui->SettingsPanel);
  const auto inPanel = [&](Rect r) { return inside(r, panel); };
  EXPECT_TRUE(inPanel(keys->FocusRect())) << "the frame shows on a button of the panel";
  // Tab round the panel until dark mode turns on: its toggle is reachable and pressed by Return.
  bool dark = false;
  for (int i = 0; i < 12 && !dark; ++i) {
    press(Key::Tab);
    ASSERT_TRUE(inPanel(keys->FocusRect())) << "Tab stays in the panel";
    if (shown(ui->DarkMode_Off)) {
      press(Key::Return);
      dark = store().getInt("DarkMode") == 1;
      if (!dark && !settingsShown()) press(Key::S);  // that was the close button
    }
  }
  EXPECT_TRUE(dark) << "dark mode was reached and pressed from the keyboard";
  EXPECT_TRUE(settingsShown());
  press(Key::Escape);
  EXPECT_FALSE(settingsShown()) << "Escape closes the panel";
}

TEST_F(StageKeysTest, ShiftTabGoesBackWhereTabGoesForward) {
  press(Key::S);
  press(Key::Tab);
  const Rect first = keys->FocusRect();
  press(Key::Tab);
  const Rect second = keys->FocusRect();
  ASSERT_NE(first.x + first.y, second.x + second.y) << "Tab moved";
  press(Key::BackTab);
  EXPECT_EQ(keys->FocusRect().x, first.x) << "Shift+Tab came back";
  EXPECT_EQ(keys->FocusRect().y, first.y);
}

TEST_F(StageKeysTest, TheControlsCardHasACloseButtonAndTheFrameOnIt) {
  press(Key::F1);
  ASSERT_TRUE(keys->ControlsCardShown());
  const Rect r = keys->FocusRect();
  ASSERT_GT(r.width, 0) << "the frame shows on the card";
  Button* close = nullptr;
  for (Button* b : world.findObjectsOfType<Button>())
    if (b->object().name() == "Close" && b->object().parent() && b->object().parent()->name() == "ControlsCard")
      close = b;
  ASSERT_TRUE(close) << "the card has a close button";
  const Rect c = close->object().getComponent<RectTransform>()->worldRect();
  EXPECT_NEAR(r.x, c.x, 1);
  EXPECT_NEAR(r.width, c.width, 1);
  // Drawn over the card, not under it: the frame comes after the card on their canvas.
  const Object* card = close->object().parent();
  const auto& siblings = card->parent()->children();
  const auto at = [&](const std::string& name) {
    for (std::size_t i = 0; i < siblings.size(); ++i)
      if (siblings[i]->name() == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GT(at("Focus"), at("ControlsCard")) << "the frame is drawn over the card";
  press(Key::Return);
  EXPECT_FALSE(keys->ControlsCardShown()) << "Return on its close button closes it";
}

}  // namespace
}  // namespace vrinko::game::test
