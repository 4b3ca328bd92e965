/*
 * Keeps a pressed flag from the pointer handlers and turns a click into the onClick event. The
 * handlers never touch the colour; lateUpdate derives the tint from the flag and the interactable
 * state, so a tint set elsewhere lasts only until then.
 */
#include "vrinko/ui/button.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/ui/canvas.h"

namespace vrinko {

Graphic* Button::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return object().getComponent<Graphic>();
}

bool Button::isInteractable() const { return interactable && groupStateOf(object()).interactable; }

void Button::awake() {
  if (!targetGraphic) targetGraphic = object().getComponent<Graphic>();
}

void Button::lateUpdate() {
  if (Graphic* g = target()) g->tint = !isInteractable() ? disabledColor : (pressed_ ? pressedColor : normalColor);
}

// The event system sends only to active, enabled handlers, so a button disabled while held gets no
// pointer-up and would come back still pressed.
void Button::onDisable() {
  pressed_ = false;
  if (Graphic* g = target()) g->tint = normalColor;
}

void Button::onPointerDown(const PointerEventData&) { pressed_ = isInteractable(); }
void Button::onPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::onPointerClick(const PointerEventData&) {
  // Tested again here because a group can be switched off between press and release.
  if (!isActiveAndEnabled() || !isInteractable()) return;
  onClick.invoke();
}

void Button::describe(TypeBuilder<Button>& b) {
  b.field("interactable", &Button::interactable);
  b.field("onClick", &Button::onClick);
  b.field("targetGraphic", &Button::targetGraphic);
  b.field("normalColor", &Button::normalColor);
  b.field("pressedColor", &Button::pressedColor);
  b.field("disabledColor", &Button::disabledColor);
}
VRINKO_COMPONENT(Button)

}  // namespace vrinko
