// A screen's record button: it lends its parts to the recorder, follows the singer count (grey
// and unpressable with nobody singing), and the stage's menu exits hand over to the recorder
// while a recording is active. The record icon's pulse.
#include <gtest/gtest.h>

#include "game/common/loop_clock.h"
#include "game/recording/buttor_recorder.h"
#include "game/recording/recorder_button.h"
#include "game/stage/ui_manager.h"
#include "recording/recorder_world.h"
#include "vrinko/ui/canvas.h"

namespace vrinko::game::test {
namespace {

// The screen's loop clock, as the record button sees it: a count of voices in play.
class CountingClock : public Component, public LoopClock {
 public:
  std::int32_t count = 0;
  Slot<std::int32_t> changed;
  std::int32_t InPlayCount() const override { return count; }
  bool IsLoopRunning() const override { return count > 0; }
  Slot<std::int32_t>& CountChanged() override { return changed; }
  void awake() override { LoopClock::publish(*this); }
};

class RecordButtonTest : public RecorderTest {
 protected:
  RecordButtonTest() {
    w.buildCaptureObject();
    clock = w.world.createObject("Clock")->addComponent<CountingClock>();
    w.world.engine().beginConstruction();
    Object* obj = w.world.createObject("RecordButton");
    button = obj->addComponent<ButtorRecorder>();
    auto* a = obj->addComponent<Animator>();
    a->controller = AnimatorController::parse(
        R"({"default": "Idle", "states": [{"name": "Idle"}, {"name": "Recording"}]})", "record button");
    button->_animator = a;
    button->_button = obj->addComponent<Button>();
    button->_canvasGroup = obj->addComponent<CanvasGroup>();
    Object* banner = w.world.createObject("Banner", obj);
    banner->setActive(false);
    button->RecordingBanner = banner;
    button->ProgressImage = w.world.createObject("Progress", obj)->addComponent<Image>();
    button->ProgressMinImage = w.world.createObject("ProgressMin", obj)->addComponent<Image>();
    button->RecordingTime = w.world.createObject("Time", obj)->addComponent<Text>();
    w.world.engine().endConstruction();
    w.stepUntilReady();
    w.step();  // the button's start
  }
  float alpha() const { return alive(button->_canvasGroup).alpha; }
  bool pressable() const { return alive(button->_button).interactable; }
  void singers(int n) {
    clock->count = n;
    clock->changed.invoke(n);
  }

  RecorderWorld w{dir.path()};
  CountingClock* clock = nullptr;
  ButtorRecorder* button = nullptr;
};

TEST_F(RecordButtonTest, LendsItsPartsAndGreysOutWithoutSingers) {
  EXPECT_EQ(button->recorderManager.get(), w.rm);
  EXPECT_EQ(w.rm->Rec_Button.get(), button->_animator.get());
  EXPECT_EQ(w.rm->RecordingTime.get(), button->RecordingTime.get());
  EXPECT_FLOAT_EQ(alpha(), 0.5f);
  EXPECT_FALSE(pressable());
  singers(1);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  EXPECT_TRUE(pressable());
  alive(button->_button).onClick.invoke();
  EXPECT_TRUE(w.rm->isRecording);
  EXPECT_EQ(alive(button->RecordingTime).text, "00:00  <b>/04:00</b>");
  // Everybody leaves during the recording: the button greys out, the recording runs on.
  singers(0);
  EXPECT_FLOAT_EQ(alpha(), 0.5f);
  EXPECT_FALSE(pressable());
  w.stepSeconds(2);
  EXPECT_TRUE(w.rm->isRecording);
  EXPECT_TRUE(w.rekko->recOutput());
}

// The next screen's button replaces the listener; the count never reaches the destroyed one
// (its listener holds a weak handle, which the sanitizer build would catch if it did not).
TEST_F(RecordButtonTest, TheNextScreensButtonTakesTheCountOver) {
  w.world.destroy(&button->object());
  w.step();
  singers(3);
  Object* obj = w.world.createObject("NextRecordButton");
  auto* next = obj->addComponent<ButtorRecorder>();
  next->_button = obj->addComponent<Button>();
  next->_canvasGroup = obj->addComponent<CanvasGroup>();
  w.step();
  EXPECT_FLOAT_EQ(alive(next->_canvasGroup).alpha, 0.5f);
  singers(2);
  EXPECT_FLOAT_EQ(alive(next->_canvasGroup).alpha, 1.0f);
  EXPECT_TRUE(alive(next->_button).interactable);
}

// The stage's menu buttons leave at once without a recording; with one, the recorder asks first
// and remembers where to go, and the settings panel closes.
TEST_F(RecordButtonTest, MenuExitsHandOverToTheRecorderWhileRecording) {
  w.world.engine().beginConstruction();
  Object* themeObj = w.world.createObject("UiManager");
  auto* ui = themeObj->addComponent<UiManager>();
  Object* panel = w.world.createObject("SettingsPanel");
  ui->SettingsPanel = panel;
  w.world.engine().endConstruction();
  EXPECT_EQ(Rekko::shared(w.world).Instance.get(), w.rekko) << "Init keeps the one capture object";

  ui->MainMenu();
  EXPECT_FALSE(w.shown(w.rm->StopRecord_Popup));
  singers(1);
  w.rm->Record();
  ui->OpenSettings_Panel();
  ui->SelectMod();
  EXPECT_TRUE(w.shown(w.rm->StopRecord_Popup));
  EXPECT_TRUE(w.rm->_exitToModSelect);
  EXPECT_FALSE(panel->activeSelf());
  alive(w.rm->_StopRecordCancelButton).onClick.invoke();
  ui->MainMenu();
  EXPECT_TRUE(w.shown(w.rm->StopRecord_Popup));
  EXPECT_FALSE(w.rm->_exitToModSelect);
  EXPECT_TRUE(w.rm->isRecording);
}

TEST(RecorderButtonPulse, OnePulseASecondDownToATenth) {
  // Full at each whole second, a tenth at each half.
  EXPECT_FLOAT_EQ(RecorderButton::PulseAlpha(0.0), 1.0f);
  EXPECT_FLOAT_EQ(RecorderButton::PulseAlpha(0.25), 0.55f);
  EXPECT_FLOAT_EQ(RecorderButton::PulseAlpha(0.5), 0.1f);
  EXPECT_FLOAT_EQ(RecorderButton::PulseAlpha(0.75), 0.55f);
  EXPECT_FLOAT_EQ(RecorderButton::PulseAlpha(1.0), 1.0f);
  EXPECT_FLOAT_EQ(RecorderButton::PulseAlpha(10.5), 0.1f);

  World world(std::make_unique<FixedStepTimeSource>(8.0));
  Object* o = world.createObject("RecordIcon");
  auto* img = o->addComponent<Image>();
  img->color = {0.9f, 0.2f, 0.1f, 1};
  o->addComponent<RecorderButton>();
  for (int i = 0; i < 3; ++i) world.step();  // t = 0.25
  EXPECT_FLOAT_EQ(img->color.a, 0.55f);
  EXPECT_FLOAT_EQ(img->color.r, 0.9f) << "only the opacity changes";
}

}  // namespace
}  // namespace vrinko::game::test
