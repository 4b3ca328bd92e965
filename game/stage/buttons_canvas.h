#pragma once
// buttonsCanvas: marks the canvas that holds the slot overlays. No data, no behaviour.
#include "vrinko/core/component.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class buttonsCanvas : public Component {
 public:
  static void describe(TypeBuilder<buttonsCanvas>& b);
};

}  // namespace vrinko::game
