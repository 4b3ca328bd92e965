#pragma once
// AspectRatioCorrector: the stage corrections some modes need beyond the clock's own layout.
// Trebbo puts its slot row back at the centre on wide phones and lowers it and widens the view
// on near-square screens; Kelv5 (and any stage that asks with showIpadPanel) shows its tablet
// panel on near-square screens. It runs after the clock's layout, when it first runs and again
// after each relayout on resize, starting from the scene's own panel state so that a resized
// stage looks like one started at that size.
#include "game/common/mods.h"
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class BeatManager;
class UiManager;

class AspectRatioCorrector : public Component {
 public:
  Mods mods = Mods::Original;
  Handle<UiManager> uiManager;
  Handle<Object> IpadSafePanel;  // may be absent
  bool showIpadPanel = false;

  void Correct(float aspect);

  void start() override;
  void onDestroy() override;
  static void describe(TypeBuilder<AspectRatioCorrector>& b);

 private:
  Handle<BeatManager> clock_;
  bool panelWasActive_ = false;
};

}  // namespace vrinko::game
