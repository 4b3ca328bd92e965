#pragma once
// SpecialQuorpa: a lively tray. The black icon's "Shaker" child trembles and every other icon
// sways about its z axis, for as long as the stage is cute; on the horror stage they stand
// still. The black icon also takes its cute or horror picture after the stage's variant.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/tween/tween.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Sprite;
}  // namespace vrinko

namespace vrinko::game {

class BeatManager;
class DargDropUI;

class SpecialQuorpa : public Component {
 public:
  std::vector<Handle<DargDropUI>> icons;
  Handle<BeatManager> beatManager;
  std::shared_ptr<Sprite> blackHorrorEnabledIcon, blackCuteEnabledIcon;
  ShakeSettings shakeSettings;
  TweenSettings rotationAnimSettings;
  Handle<DargDropUI> blackDragDropUI;
  TweenHandle shakeTween, rotateTween;
  bool horrorMode = false;

  void AnimateIcons();
  void SetBlackDragIconUI(bool h);

  void awake() override;
  void start() override;
  void onDestroy() override;
  static void describe(TypeBuilder<SpecialQuorpa>& b);
};

}  // namespace vrinko::game
