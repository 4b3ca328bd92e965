#pragma once
// ZindleMod: the Zindle stage's dressing. Its two backgrounds are whole scene objects (scenery
// with parts of its own), so the switch shows one and hides the other.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class ZindleMod : public Component {
 public:
  Handle<Object> HorrorBackground, CuteBackground;

  void Horror(bool b);

  static void describe(TypeBuilder<ZindleMod>& b);
};

}  // namespace vrinko::game
