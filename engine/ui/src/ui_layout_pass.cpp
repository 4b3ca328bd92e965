/*
 * Walks the active objects from the roots down, fits each outermost canvas to the screen and
 * places the rectangles below it. Parents come before children, because a child's place is
 * computed from its parent's rectangle.
 */
#include "vrinko/ui/ui_layout_pass.h"

#include "vrinko/core/world.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko {

namespace {
void layOut(Object& o, Vec2i screen, bool underCanvas);

void visit(Object& o, Vec2i screen, bool underCanvas) {
  if (!o.activeSelf()) return;
  layOut(o, screen, underCanvas);
}

void layOut(Object& o, Vec2i screen, bool underCanvas) {
  bool inCanvas = underCanvas;
  if (auto* c = o.getComponent<Canvas>()) {
    if (!underCanvas) c->fitToScreen(screen);
    inCanvas = true;
  }
  if (inCanvas) {
    if (auto* rt = o.getComponent<RectTransform>()) rt->sync();
    // Runs after the group's own sync and before the children are visited, so their sync sees what
    // the grid set.
    if (auto* g = o.getComponent<GridLayoutGroup>(); g && g->enabled()) g->applyLayout();
  }
  for (Object* ch : o.children()) visit(*ch, screen, inCanvas);
}
}  // namespace

void layoutAllCanvases(World& world, Vec2i screen) {
  for (Object* root : world.rootsInOrder()) visit(*root, screen, false);
}

bool layoutHidden(Object& root, Vec2i screen) {
  bool underCanvas = false;
  for (const Object* p = root.parent(); p && !underCanvas; p = p->parent()) underCanvas = p->getComponent<Canvas>();
  if (!underCanvas && !root.getComponent<Canvas>()) return false;
  // Calls layOut directly to pass over the root's own activeSelf test; inactive children are still
  // skipped by visit().
  layOut(root, screen, underCanvas);
  return true;
}

}  // namespace vrinko
