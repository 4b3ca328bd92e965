#pragma once
// GrimvaleJumpscareCanvas: the jumpscare of a canvas animation (AE_PlayJumpscare, bound to its
// clip): the stage's sound comes back on and the scare plays once.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AudioPlayer;
}  // namespace vrinko

namespace vrinko::game {

class GrimvaleJumpscareCanvas : public Component {
 public:
  Handle<AudioPlayer> source;  // with its clip

  void AE_PlayJumpscare();

  static void describe(TypeBuilder<GrimvaleJumpscareCanvas>& b);
};

}  // namespace vrinko::game
