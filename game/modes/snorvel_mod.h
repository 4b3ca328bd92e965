#pragma once
// SnorvelMod: the Snorvel stage's dressing. Its horror background is a separate object drawn
// instead of the cute picture. It also fits that stage's tall background to the screen: the
// clock moves the slot row for wide and tall screens but leaves this background alone. When the
// window changes shape the clock lays the stage out again and this layout follows.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class SpriteRenderer;
}  // namespace vrinko

namespace vrinko::game {

class BeatManager;
class UiManager;

class SnorvelMod : public Component {
 public:
  Handle<UiManager> uiManager;  // from the clock on the same object, at start
  Handle<SpriteRenderer> Background;
  Handle<Object> HorrorBg;
  float aspect = 0;  // the screen's width / height, measured at start and at each relayout

  void Horror(bool b);
  // The layout for a screen of this aspect; start() calls it with the main camera's.
  void AdaptLayout(float screenAspect);

  void start() override;
  void onDestroy() override;

  static void describe(TypeBuilder<SnorvelMod>& b);

 private:
  Handle<BeatManager> clock_;
};

}  // namespace vrinko::game
