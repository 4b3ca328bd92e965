#include "vrinko/ui/ui_layout_pass.h"

#include "vrinko/core/world.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko {

namespace {
void visit(Object& o, Vec2i screen, bool underCanvas) {
  if (!o.activeSelf()) return;
  bool inCanvas = underCanvas;
  if (auto* c = o.getComponent<Canvas>()) {
    if (!underCanvas) c->fitToScreen(screen);
    inCanvas = true;
  }
  if (inCanvas) {
    if (auto* rt = o.getComponent<RectTransform>()) rt->sync();
    if (auto* g = o.getComponent<GridLayoutGroup>(); g && g->enabled()) g->applyLayout();
  }
  for (Object* ch : o.children()) visit(*ch, screen, inCanvas);
}
}  // namespace

void layoutAllCanvases(World& world, Vec2i screen) {
  for (Object* root : world.rootsInOrder()) visit(*root, screen, false);
}

}  // namespace vrinko
