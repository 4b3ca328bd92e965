#pragma once
// SpecialBlomiGrimvale: a vector-drawn performer that turns the stage to horror by itself. Its
// first loop start is let pass; the next one switches the stage, one frame after it.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class SwfWrapper;
class ZindleSpecialBlack;

class SpecialBlomiGrimvale : public Component {
 public:
  Handle<SwfWrapper> swfWrapper;            // the one on this object when not set
  Handle<ZindleSpecialBlack> specialBlack;  // the one in the scene when not set
  bool firstTime = true;

  void awake() override;
  void onDestroy() override;
  static void describe(TypeBuilder<SpecialBlomiGrimvale>& b);

 private:
  Routine switchNextFrame();
};

}  // namespace vrinko::game
