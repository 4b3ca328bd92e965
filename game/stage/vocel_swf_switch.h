#pragma once
// VocelSwfSwitch: shows the cute or the horror look of a vector-drawn slot, after the stage's
// variant. Each look is an object holding its SwfVocelWrapper.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class BeatManager;

class VocelSwfSwitch : public Component {
 public:
  Handle<Object> cute, horror;
  Handle<BeatManager> beatManager;  // the stage's clock, found when created

  void SwitchVocels(bool horrorMode);

  void awake() override;
  void onDestroy() override;

  static void describe(TypeBuilder<VocelSwfSwitch>& b);
};

}  // namespace vrinko::game
