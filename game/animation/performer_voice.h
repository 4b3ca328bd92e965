#pragma once
// PerformerVoice: what a performer's picture players ask of the performer they draw. A vector
// clip plays the sound of the loop its clip has reached and takes part in muting and drawing
// order; the relay of a state machine's clip events starts the loops' sounds. The performer
// (Character, on the stage) is one; the picture players know only this, and find it with
// getComponent<PerformerVoice>() as any component.
#include "vrinko/core/event.h"

namespace vrinko {
class VectorClipPlayer;
}

namespace vrinko::game {

class PerformerVoice {
 public:
  virtual ~PerformerVoice() = default;

  // A loop's sound, now or scheduled at a time of the audio clock.
  virtual void PlaySound1(bool schedueled, double time) = 0;
  virtual void PlaySound2(bool schedueled, double time) = 0;
  // The same, as clip events call them.
  virtual void PlaySound_1() = 0;
  virtual void PlaySound_2() = 0;
  // The clip that draws the performer: muting, drawing order and fading exits go through it.
  virtual void SetVectorClip(VectorClipPlayer* clip) = 0;
  // Told when the performer is muted or unmuted, and when its drawing order is set.
  virtual Event<bool>& MutedChanged() = 0;
  virtual Event<int>& SortingOrderChanged() = 0;
};

}  // namespace vrinko::game
