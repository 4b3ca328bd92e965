/*
 * Ties one screen's record button to the recorder that Rekko holds for the world. On awake it
 * copies its own display handles into the RecorderManager, so the manager drives the widgets of
 * this screen; on start it sends clicks to Record and takes over the count listener. Without a
 * recorder the button still dims and lights up with the count, but a click does nothing.
 */
#include "game/recording/buttor_recorder.h"

#include "game/common/loop_clock.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "vrinko/anim/animator.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

void ButtorRecorder::awake() {
  Rekko* rekko = Rekko::shared(world()).Instance.get();
  RecorderManager* rm = rekko ? rekko->recorder.get() : nullptr;
  if (!rm) {
    Log::error("ButtorRecorder: there is no recorder (Rekko.Init was not called on this screen)");
    return;
  }
  recorderManager = rm;
  // These overwrite the handles lent by a button that woke earlier, so the recorder draws on one
  // screen's widgets at a time.
  rm->Rec_Button = _animator;
  rm->RecordingBanner = RecordingBanner;
  rm->ProgressImage = ProgressImage;
  rm->ProgressMinImage = ProgressMinImage;
  rm->RecordingTime = RecordingTime;
}

void ButtorRecorder::start() {
  if (Button* b = _button.get()) {
    b->onClick.add([this] {
      if (RecorderManager* rm = recorderManager.get()) rm->Record();
    }, this);
  }
  // Greyed out and unpressable until a count above zero arrives.
  CanREcord(0);
  // The one listener of the screen's count: the stage clock's singers or the soundboard's buttons.
  if (LoopClock* clock = LoopClock::of(object())) {
    // Assigning replaces the previous listener instead of adding one. onDestroy does not clear it,
    // so it holds a handle: a count that arrives after this button is gone finds nothing and is
    // ignored.
    clock->CountChanged() = [self = Handle<ButtorRecorder>(this)](std::int32_t count) {
      if (ButtorRecorder* b = self.get()) b->CanREcord(count);
    };
  }
}

void ButtorRecorder::onDestroy() {
  if (Button* b = _button.get()) b->onClick.removeOwner(this);
}

void ButtorRecorder::CanREcord(std::int32_t count) {
  const bool on = count > 0;
  if (Button* b = _button.get()) b->interactable = on;
  if (CanvasGroup* g = _canvasGroup.get()) g->alpha = on ? 1.0f : 0.5f;
}

void ButtorRecorder::describe(TypeBuilder<ButtorRecorder>& b) {
  b.field("_animator", &ButtorRecorder::_animator);
  b.field("RecordingBanner", &ButtorRecorder::RecordingBanner);
  b.field("ProgressImage", &ButtorRecorder::ProgressImage);
  b.field("ProgressMinImage", &ButtorRecorder::ProgressMinImage);
  b.field("RecordingTime", &ButtorRecorder::RecordingTime);
  b.field("_button", &ButtorRecorder::_button);
  b.field("_canvasGroup", &ButtorRecorder::_canvasGroup);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("CanREcord", &ButtorRecorder::CanREcord);
}

}  // namespace vrinko::game

using vrinko::game::ButtorRecorder;
VRINKO_COMPONENT(ButtorRecorder)
