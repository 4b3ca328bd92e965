#pragma once
// LimeSpecialZindleNewThings: a performer that shivers at the start of each first loop: for 48
// frames its z angle flips between a positive and a negative random tilt whose largest size
// falls from 12 to 0.5 degrees, ending on the last negative tilt.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class AnimationTest;
class Character;

class LimeSpecialZindleNewThings : public Component {
 public:
  Handle<AnimationTest> animationTest;  // on or below this object when not set
  Handle<Character> character;          // the performer that shivers; this object when not set
  float rahhh = 0;                      // the current largest tilt, in degrees

  void Wobble();

  void awake() override;
  void onDestroy() override;
  static void describe(TypeBuilder<LimeSpecialZindleNewThings>& b);

 private:
  Routine wobble();
  RoutineHandle wobble_;
};

}  // namespace vrinko::game
