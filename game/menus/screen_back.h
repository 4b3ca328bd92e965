#pragma once
// ScreenBack: the way back from a screen whose own content is still to come (the soundboard
// selection): a back button to the main menu, and one to the saved beats.
#include "vrinko/core/component.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class ScreenBack : public Component {
 public:
  void GOMenu();
  void GOMyBeats();
  static void describe(TypeBuilder<ScreenBack>& b);
};

}  // namespace vrinko::game
