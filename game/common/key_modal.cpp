#include "game/common/key_modal.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/canvas.h"

namespace vrinko::game {

namespace {

// The drawing order of the canvas a panel is drawn on.
int sortingOrderOf(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (const Canvas* c = p->getComponent<Canvas>()) return c->sortingOrder;
  return 0;
}

}  // namespace

bool KeyModal::Escape() {
  if (escape) return escape();
  Button* b = closer.get();
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return false;
  b->onClick.invoke();
  return true;
}

KeyModal* KeyModal::Topmost(World& world) {
  KeyModal* top = nullptr;
  int topOrder = 0;
  // Of two on one canvas the later one in the hierarchy is drawn over the other.
  for (KeyModal* m : world.findObjectsOfType<KeyModal>()) {
    if (!m->object().activeInHierarchy() || (m->shown && !m->shown())) continue;
    const int order = sortingOrderOf(m->object());
    if (!top || order >= topOrder) {
      top = m;
      topOrder = order;
    }
  }
  return top;
}

KeyModal& KeyModal::Mark(Object& panel, Handle<Button> closer) {
  KeyModal* m = panel.getComponent<KeyModal>();
  if (!m) m = panel.addComponent<KeyModal>();
  m->closer = std::move(closer);
  return *m;
}

void KeyModal::describe(TypeBuilder<KeyModal>& b) { b.field("closer", &KeyModal::closer); }

}  // namespace vrinko::game

using vrinko::game::KeyModal;
VRINKO_COMPONENT(KeyModal)
