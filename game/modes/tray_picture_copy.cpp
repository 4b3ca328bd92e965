/*
 * Walks the source tree depth first and builds a parallel tree, carrying over only placement,
 * images and texts. copyTree creates each object and hands it to copyLooks, and it collects the
 * copies of sound icons on the way. copyTrayPictures then names the finished root and places it
 * beside the source.
 */
#include "game/modes/tray_picture_copy.h"

#include "game/stage/darg_drop_ui.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

namespace {

void copyLooks(const Object& from, Object& to) {
  to.transform().setLocalPosition(from.transform().localPosition());
  to.transform().setLocalEulerAngles(from.transform().localEulerAngles());
  to.transform().setLocalScale(from.transform().localScale());
  // The rectangle, image and text are each added only if the source object has one, so plain
  // grouping objects stay plain.
  if (const auto* r = from.getComponent<RectTransform>()) {
    auto* c = to.addComponent<RectTransform>();
    c->anchorMin = r->anchorMin;
    c->anchorMax = r->anchorMax;
    c->pivot = r->pivot;
    c->anchoredPosition = r->anchoredPosition;
    c->sizeDelta = r->sizeDelta;
  }
  if (const auto* i = from.getComponent<Image>()) {
    auto* c = to.addComponent<Image>();
    c->sprite = i->sprite;
    c->color = i->color;
    c->tint = i->tint;
    c->type = i->type;
    c->fillMethod = i->fillMethod;
    c->fillOrigin = i->fillOrigin;
    c->fillAmount = i->fillAmount;
    c->fillClockwise = i->fillClockwise;
    c->preserveAspect = i->preserveAspect;
    c->maskable = i->maskable;
    // Not taken from the source: the copied images must not catch pointer input.
    c->raycastTarget = false;
  }
  if (const auto* t = from.getComponent<Text>()) {
    auto* c = to.addComponent<Text>();
    c->text = t->text;
    c->font = t->font;
    c->fontSize = t->fontSize;
    c->bold = t->bold;
    c->alignment = t->alignment;
    c->wrap = t->wrap;
    c->richText = t->richText;
    c->lineSpacing = t->lineSpacing;
    c->color = t->color;
    c->maskable = t->maskable;
  }
}

Object* copyTree(World& w, const Object& from, Object* parent, std::vector<Object*>& icons) {
  Object* to = w.createObject(from.name(), parent);
  copyLooks(from, *to);
  // The icon component is only looked for, not added to the copy. A parent is pushed before its
  // children, which gives hierarchy order.
  if (from.getComponent<DargDropUI>()) icons.push_back(to);
  // Inactive children, and those already due for destruction, are left out with everything below
  // them. The root itself is not tested.
  for (const Object* child : from.children())
    if (child->activeSelf() && !child->destroyRequested()) copyTree(w, *child, to, icons);
  return to;
}

}  // namespace

TrayPictureCopy copyTrayPictures(Object& source) {
  TrayPictureCopy out;
  Object* parent = source.parent();
  if (!parent) return out;
  World& w = source.world();
  // The copy is created under the source's parent, not inside the source, so the walk never meets
  // its own output.
  out.root = copyTree(w, source, parent, out.icons);
  out.root->setName(source.name() + " (wave)");
  // With the source at index 2 the copy goes to index 3.
  out.root->transform().setSiblingIndex(source.transform().siblingIndex() + 1);
  return out;
}

}  // namespace vrinko::game
