#pragma once
// SwfWrapper: drives a vector-drawn performer. One clip holds both loops back to back: loop 1
// from firstLoopFrame, loop 2 from secondLoopFrame, and at the end frame the clip jumps back to
// loop 1. The sounds start when the playhead reaches a loop's first frame, inside that frame's
// notification, so each sound starts on the due time of the frame that shows its loop's first
// picture: picture and sound never part, and neither drifts from the stage's loop clock.
//
// With firstLoopFrame f and secondLoopFrame s the loops last s - f and s frames (the end frame
// is 2 s); a clip authored for the stage uses f = 0 and s = frame rate x loop length.
// A clip too short for two loops (repeatedLoop) repeats loop 1 and never starts sound 2.
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
template <class T>
struct RecordBuilder;
class VectorClipPlayer;
class VectorClipController;
}  // namespace vrinko

namespace vrinko::game {

class PerformerVoice;

class SwfWrapper : public Component {
 public:
  enum class Loop { Idle = 0, Loop1 = 1, Loop2 = 2 };

  // An event tied to one frame of the clip.
  struct FrameEvent {
    int index = 0;
    Event<> eventToExecute;
    static void describe(RecordBuilder<FrameEvent>& b);
  };

  int firstLoopFrame = 1;
  int secondLoopFrame = 96;
  int idleFrame = 1;
  bool repeatedLoop = false;
  Loop currentLoop = Loop::Idle;
  Handle<VectorClipPlayer> muteSprite;  // the clip of the second child when not set
  std::vector<FrameEvent> frameEvents;
  // The performer this clip draws (a PerformerVoice), on the same object.
  Handle<Component> character;
  Handle<VectorClipPlayer> clip;
  Handle<VectorClipController> clipController;
  bool isPlaying = false;
  Event<Loop> onPlayingLoop;

  // "Idle", "Loop1" or "Loop2"; any other name is refused with an error line.
  void Play(std::string animation);
  void PlayLoop(Loop loop);
  // The frame at which the clip goes back to loop 1 (and whether the clip repeats loop 1 only).
  int GetEndFrame();
  void SetMute(bool mute);
  PerformerVoice* voice() const;
  void SetMutedGo(VectorClipPlayer* muted);
  void SetFirstLoopFrame(int frame) { firstLoopFrame = frame; }
  void SetSecondLoopFrame(int frame) { secondLoopFrame = frame; }

  // Name -> loop; false for a name that is none of the three.
  static bool parseLoop(const std::string& name, Loop& out);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void onDestroy() override;

  static void describe(TypeBuilder<SwfWrapper>& b);

 private:
  void onFrame(int frame);
  ListenerId frameListener_ = 0;
  Handle<VectorClipPlayer> listenedClip_;
};

}  // namespace vrinko::game
