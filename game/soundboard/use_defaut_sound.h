#pragma once
// UseDefautSound: takes a performer's (or a soundboard button's) two loops from the shared
// default-sound table when it is created, so that many scenes share one set of clips. It must
// stand before the Character or MusicSlot on its object: their own set-up then sees the clips.
#include "game/soundboard/sound_name_type.h"
#include "vrinko/core/component.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class UseDefautSound : public Component {
 public:
  SoundNameType soundName = SoundNameType::Black;
  bool isDark = false;

  void awake() override;

  static void describe(TypeBuilder<UseDefautSound>& b);
};

}  // namespace vrinko::game
