#include "vrinko/ui/graphic.h"

#include "ui_painter.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/ui/rect_transform.h"
#include "ui_enums.h"

namespace vrinko {

RectTransform* Graphic::rectTransform() const { return object().getComponent<RectTransform>(); }

void Graphic::describe(TypeBuilder<Graphic>& b) {
  b.field("color", &Graphic::color);
  b.field("raycastTarget", &Graphic::raycastTarget);
  b.field("maskable", &Graphic::maskable);
}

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
