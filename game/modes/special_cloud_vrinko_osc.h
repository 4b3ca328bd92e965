#pragma once
// SpecialCloudVrinkoOSC: a performer that comes down from the sky. Each time it is enabled it
// jumps startHeight above where it was put and descends by that distance onto its slot.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class Character;

class SpecialCloudVrinkoOSC : public Component {
 public:
  float startHeight = 10;
  Handle<Character> character;

  void onEnable() override;
  static void describe(TypeBuilder<SpecialCloudVrinkoOSC>& b);
};

}  // namespace vrinko::game
