#pragma once
// A button: invokes onClick when clicked while interactable; tints its target graphic while
// pressed and shows a dimmed look while not interactable.
#include "graphic.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/ui/pointer_events.h"

namespace vrinko {

template <class T>
class TypeBuilder;

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  bool interactable = true;
  Event<> onClick;
  // The graphic tinted; the image on the button's own object when not set.
  Handle<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, and every canvas group above allows interaction.
  bool isInteractable() const;
  bool pressed() const { return pressed_; }

  void awake() override;
  void lateUpdate() override;
  void onDisable() override;
  void onPointerDown(const PointerEventData& e) override;
  void onPointerUp(const PointerEventData& e) override;
  void onPointerClick(const PointerEventData& e) override;

  static void describe(TypeBuilder<Button>& b);

 private:
  Graphic* target() const;
  bool pressed_ = false;
};

}  // namespace vrinko
