#pragma once
// WorldPosition: the manager of the slot control overlays.
//
// It creates one overlay per slot, keeps the whole set over the tapped slot's holder (Target)
// in screen space, and owns the solo state of the stage: at most one slot is focused; focusing
// one mutes every other performer, and the stage falls back to no solo when the player changes
// the mix by hand.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/core/template.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Canvas;
}  // namespace vrinko

namespace vrinko::game {

class ButtonsVocel;
class Vocel;

class WorldPosition : public Component {
 public:
  Handle<Object> Target;
  Handle<Object> vocelCanvasTemplate;  // the overlay template, also the first overlay
  // What the further overlays are built from: the template as an asset, since a scene object
  // cannot be copied as it stands.
  std::shared_ptr<ObjectTemplate> vocelCanvasTemplateAsset;
  Vec3 offset;
  Handle<Canvas> canvas;
  std::vector<Handle<ButtonsVocel>> buttonsVocel;
  Handle<ButtonsVocel> focusedButton;
  Event<> onFocusButtonReset;

  void InstantiateVocelCanvases(int vocelCount);
  void OnOnlyMeClicked(ButtonsVocel* button);
  void ResetFocusedButton(bool muteOnLoseFocus);
  bool IsSomeVocelFocused() const;
  bool IsVocelFocused(const Vocel* vocel) const;
  void UpdateMutedCharacters();
  // A world point to a point on the canvas, in the canvas's world space.
  Vec3 worldToUISpace(Canvas* parentCanvas, Vec3 worldPos) const;

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<WorldPosition>& b);
};

}  // namespace vrinko::game
