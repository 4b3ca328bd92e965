/*
 * Holds the image and text elements and the sizes they are drawn at. Painting is handed to the
 * painter, while the rectangle arithmetic stays here: spriteRect works out where a sprite lands,
 * and prepare turns that into the pixel size requested from the renderer ahead of drawing.
 */
#include "vrinko/ui/graphic.h"

#include <cmath>

#include "ui_painter.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/renderer.h"
#include "vrinko/ui/rect_transform.h"
#include "ui_enums.h"

namespace vrinko {

RectTransform* Graphic::rectTransform() const { return object().getComponent<RectTransform>(); }

void Graphic::describe(TypeBuilder<Graphic>& b) {
  b.field("color", &Graphic::color);
  b.field("raycastTarget", &Graphic::raycastTarget);
  b.field("maskable", &Graphic::maskable);
}

// Solves for the size delta that makes the rectangle as large as the sprite. With a parent 800
// wide and anchors at 0.25 and 0.75, the anchors' box is 400, so a sprite 300 wide needs a delta
// of -100.
void Image::setNativeSize() {
  if (!sprite) return;
  if (RectTransform* rt = rectTransform()) {
    const Vec2 parent{rt->parentRect().width, rt->parentRect().height};
    // With stretched anchors the size delta is what is added to the anchors' box.
    rt->setSizeDelta({sprite->rect.width - parent.x * (rt->anchorMax.x - rt->anchorMin.x),
                      sprite->rect.height - parent.y * (rt->anchorMax.y - rt->anchorMin.y)});
  }
}

void Image::paint(UiPainter& painter) { painter.paintImage(*this); }

Rect Image::spriteRect(const Sprite& s) const {
  const RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  if (preserveAspect && s.rect.width > 0 && s.rect.height > 0 && r.width > 0 && r.height > 0) {
    // Shrinks the axis that has room to spare and centres the result. A 200x100 sprite in a
    // 300x100 rectangle has ratios 2 and 3, so the width becomes 200 and x moves by 50. Empty
    // sizes are skipped above to avoid dividing by zero.
    const float sa = s.rect.width / s.rect.height, ra = r.width / r.height;
    if (ra > sa) { const float w = r.height * sa; r.x += (r.width - w) / 2; r.width = w; }
    else { const float h = r.width / sa; r.y += (r.height - h) / 2; r.height = h; }
  }
  return r;
}

bool Image::prepare(const Sprite& s, const std::weak_ptr<const void>& keepWhile, bool soon) const {
  Renderer* renderer = world().services().get<Renderer>();
  const Rect r = spriteRect(s);
  if (!renderer || r.width <= 0 || r.height <= 0) return false;
  // The size the painter asks the renderer for (ui_painter.cpp, paintImage).
  const Vec3 ls = transform().lossyScale();
  // Mirrored objects have a negative scale, but the requested size must be positive. It has to
  // match the painter's size, or the preparation is for a different size from the one drawn.
  return renderer->prepare(s, {r.width * std::abs(ls.x), r.height * std::abs(ls.y)}, keepWhile, soon);
}

void Image::describe(TypeBuilder<Image>& b) {
  b.inherit<Graphic>();
  b.field("sprite", &Image::sprite);
  b.field("type", &Image::type);
  b.field("fillMethod", &Image::fillMethod);
  b.field("fillOrigin", &Image::fillOrigin);
  b.field("fillAmount", &Image::fillAmount);
  b.field("fillClockwise", &Image::fillClockwise);
  b.field("preserveAspect", &Image::preserveAspect);
  b.op("SetNativeSize", &Image::setNativeSize);
}
VRINKO_COMPONENT(Image)

void Text::paint(UiPainter& painter) { painter.paintText(*this); }

Vec2 Text::preferredSize() { return UiPainter::measure(*this); }

void Text::describe(TypeBuilder<Text>& b) {
  b.inherit<Graphic>();
  b.field("text", &Text::text);
  b.field("font", &Text::font);
  b.field("fontSize", &Text::fontSize);
  b.field("bold", &Text::bold);
  b.field("alignment", &Text::alignment);
  b.field("wrap", &Text::wrap);
  b.field("richText", &Text::richText);
  b.field("lineSpacing", &Text::lineSpacing);
}
VRINKO_COMPONENT(Text)

}  // namespace vrinko
