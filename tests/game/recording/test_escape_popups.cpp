// Escape on the recorder's popups: the ones with a close or cancel button close as that button's
// click closes them; the questions about a finished recording stay until the player answers.
#include <gtest/gtest.h>

#include "game/stage/keyboard_play.h"
#include "recording/recorder_world.h"

namespace vrinko::game::test {
namespace {

class EscapePopupsTest : public RecorderTest {
 protected:
  std::unique_ptr<RecorderWorld> w;
  KeyboardPlay* keys = nullptr;
  void SetUp() override {
    w = std::make_unique<RecorderWorld>(dir.path());
    w->buildCaptureObject();
    w->lendButtonParts();
    w->stepUntilReady();
    keys = w->world.createObject("KeyboardPlay")->addComponent<KeyboardPlay>();
  }
};

TEST_F(EscapePopupsTest, ClosesWhatHasACloseButtonAndKeepsTheQuestionsOfAFinishedRecording) {
  w->rm->Record();
  w->stepSeconds(2);
  w->rm->Record();  // too short
  ASSERT_TRUE(w->shown(w->rm->TooShort_Popup));
  EXPECT_TRUE(keys->CloseTopmost());
  EXPECT_FALSE(w->shown(w->rm->TooShort_Popup));
  EXPECT_TRUE(w->rm->isRecording) << "the recording runs on";

  w->rm->StopRecordToExit(false);
  ASSERT_TRUE(w->shown(w->rm->StopRecord_Popup));
  EXPECT_TRUE(keys->CloseTopmost());
  EXPECT_FALSE(w->shown(w->rm->StopRecord_Popup)) << "Escape is the cancel button: stay and record";
  EXPECT_TRUE(w->rm->isRecording);

  w->stepSeconds(23);
  w->rm->Record();
  ASSERT_TRUE(w->shown(w->rm->DoneRecording_Popup));
  EXPECT_FALSE(keys->CloseTopmost()) << "keep it or not is the player's answer";
  EXPECT_TRUE(w->shown(w->rm->DoneRecording_Popup));
}

}  // namespace
}  // namespace vrinko::game::test
