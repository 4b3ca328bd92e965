#pragma once
// ButtorRecorder: one screen's record button. It lends the recorder (on the persistent capture
// object) this screen's button animation, banner, progress bars and time text, sends its clicks
// to RecorderManager::Record, and greys itself out while nobody sings: it is the one listener of
// the stage clock's singer count and of the soundboard's count of buttons in play.
#include <cstdint>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Animator;
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace vrinko

namespace vrinko::game {

class RecorderManager;

class ButtorRecorder : public Component {
 public:
  Handle<Animator> _animator;
  Handle<Object> RecordingBanner;
  Handle<Image> ProgressImage;
  Handle<Image> ProgressMinImage;
  Handle<Text> RecordingTime;
  Handle<Button> _button;
  Handle<CanvasGroup> _canvasGroup;
  Handle<RecorderManager> recorderManager;  // found at run time

  // Count of singers: none greys the button out and makes it unpressable.
  void CanREcord(std::int32_t count);

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void describe(TypeBuilder<ButtorRecorder>& b);
};

}  // namespace vrinko::game
