#pragma once
// AnimatorEventCharacter: sits on a performer's picture object and receives the timed events of
// its clips, forwarding them to the performer above it (its PerformerVoice, a Character) or, on
// the black performer, to its behaviour (ZindleSpecialBlack, called by its operations' names:
// the modes are built on the animation players, not the other way round). This is how performers drawn by a state machine start
// their sounds in step with their pictures: the clip event's due time is the exact moment the
// clip crossed it, and the sound started inside it lands on that sample.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {


class AnimatorEventCharacter : public Component {
 public:
  // The nearest performer (a PerformerVoice) on or above this object, found when the relay is
  // created.
  Handle<Component> _character;

  void PlaySound_1();
  void PlaySound_2();
  // The black performer's events: the switch to horror and the jump-scare sound.
  void Go_to_Horror_Now();
  void JumpscareSound();

  void awake() override;

  static void describe(TypeBuilder<AnimatorEventCharacter>& b);

 private:
  // Calls an operation of the nearest component of that type on or above this object.
  bool callOnNearest(const char* type, const char* operation);
};

}  // namespace vrinko::game
