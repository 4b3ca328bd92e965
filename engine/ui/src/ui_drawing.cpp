// The interface's part in drawing: the renderer draws root canvases through the painter here,
// lays the canvases out before each frame, and finds a UI object on screen by its rectangle.
#include "ui_painter.h"
#include "vrinko/core/object.h"
#include "vrinko/render/drawables.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/rect_transform.h"
#include "vrinko/ui/ui_layout_pass.h"

namespace vrinko {

namespace {

const bool registered [[maybe_unused]] = [] {
  Drawables::add<Canvas>(
      [](Canvas& c) -> std::optional<DrawSlot> {
        if (!c.isRootCanvas()) return std::nullopt;
        return DrawSlot{c.renderMode == CanvasRenderMode::Overlay ? 1 : 0, c.sortingOrder};
      },
      [](Canvas& c, DrawContext& draw) { UiPainter(draw).paintCanvas(c); });
  Drawables::addBeforeDraw([](World& world, Vec2i screen) { layoutAllCanvases(world, screen); });
  Drawables::addPreparer([](Object& root, DrawContext& draw) {
    if (layoutHidden(root, draw.screenSize())) UiPainter(draw).paintHidden(root);
  });
  Drawables::addScreenRectFinder([](const Object& o) -> std::optional<Rect> {
    if (auto* rt = o.getComponent<RectTransform>()) return rt->worldRect();
    return std::nullopt;
  });
  return true;
}();

}  // namespace

}  // namespace vrinko
