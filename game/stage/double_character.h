#pragma once
// DoubleCharacter: couples two performers. The second starts every loop the first one starts,
// with the same name, and leaves when the first one leaves. Only the first performer is in the
// clock's waiting list.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class Character;

class DoubleCharacter : public Component {
 public:
  Handle<Character> character, otherCharacter;

  void awake() override;
  static void describe(TypeBuilder<DoubleCharacter>& b);
};

}  // namespace vrinko::game
