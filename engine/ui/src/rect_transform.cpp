#include "vrinko/ui/rect_transform.h"

#include <algorithm>

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/canvas.h"

namespace vrinko {

float uiScreenHeight() { return static_cast<float>(currentScreenSize().y); }
Vec2 uiWorldToScreen(Vec3 w) { return {w.x, uiScreenHeight() - w.y}; }
Vec3 screenToUiWorld(Vec2 s) { return {s.x, uiScreenHeight() - s.y, 0}; }

void RectTransform::setOffsetMin(Vec2 v) {
  const Vec2 d = v - offsetMin();
  sizeDelta -= d;
  anchoredPosition += Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
  sync();
}

void RectTransform::setOffsetMax(Vec2 v) {
  const Vec2 d = v - offsetMax();
  sizeDelta += d;
  anchoredPosition += Vec2{d.x * pivot.x, d.y * pivot.y};
  sync();
}

Rect RectTransform::parentRect() const {
  if (const Object* p = object().parent())
    if (auto* prt = p->getComponent<RectTransform>()) return prt->rect();
  return {};
}

Rect RectTransform::rect() const {
  const Rect pr = parentRect();
  // Stretched anchors take a share of the parent: a parent 200 wide, anchors 0 to 1 and
  // sizeDelta.x -20 give 180, and with pivot 0.5 the rectangle starts at -90.
  const float w = pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
  const float h = pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

Vec2 RectTransform::anchorReference() const {
  const Rect pr = parentRect();
  const Vec2 a0{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
  const Vec2 a1{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
  return {a0.x + (a1.x - a0.x) * pivot.x, a0.y + (a1.y - a0.y) * pivot.y};
}

void RectTransform::attached() { writesAtAttach_ = transform().positionWrites(); }

void RectTransform::sync() {
  if (auto* c = object().getComponent<Canvas>(); c && c->isRootCanvas()) return;  // placed by the canvas
  const Vec2 ref = anchorReference();
  const Vec3 lp = transform().localPosition();
  if (!synced_) {
    // Code that moved the object before it was ever laid out (a popup placing its arrow while
    // the arrow is hidden) keeps its place; so does a scene that placed it by its transform only.
    const bool movedByCode = transform().positionWrites() != writesAtAttach_;
    if (movedByCode || (anchoredPosition == Vec2{} && (lp.x != 0 || lp.y != 0))) anchoredPosition = lp.xy() - ref;
  } else if (anchoredPosition == writtenAnchored_ && (lp.x != writtenLocal_.x || lp.y != writtenLocal_.y)) {
    // The transform was moved since the last pass: the anchored position follows it.
    anchoredPosition = lp.xy() - ref;
  }
  const Vec3 next{ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, lp.z};
  transform().setLocalPosition(next);
  writtenLocal_ = next;
  writtenAnchored_ = anchoredPosition;
  synced_ = true;
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  const Rect r = rect();
  const Transform& t = transform();
  return {t.transformPoint({r.x, r.y, 0}), t.transformPoint({r.x, r.y + r.height, 0}),
          t.transformPoint({r.x + r.width, r.y + r.height, 0}), t.transformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::worldRect() const {
  const auto c = worldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  // The highest world y becomes the top edge: on a screen 1080 high, corners from y 100 to 300
  // give y 780 and height 200.
  return {x0, uiScreenHeight() - y1, x1 - x0, y1 - y0};
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
  // A rectangle scaled to nothing on either axis (a popup collapsed to hide it) covers no point;
  // the inverse transform would fold every point onto its pivot.
  const Vec3 s = transform().lossyScale();
  if (s.x == 0 || s.y == 0) return false;
  // Testing in local space respects rotation, where worldRect() would give the bounding box.
  const Vec3 local = transform().inverseTransformPoint(screenToUiWorld(screen));
  return rect().contains(local.xy());
}

void RectTransform::describe(TypeBuilder<RectTransform>& b) {
  b.field("anchorMin", &RectTransform::anchorMin);
  b.field("anchorMax", &RectTransform::anchorMax);
  b.field("pivot", &RectTransform::pivot);
  b.field("anchoredPosition", &RectTransform::anchoredPosition);
  b.field("sizeDelta", &RectTransform::sizeDelta);
  // The offset setters rewrite sizeDelta and anchoredPosition, using the pivot as it stands at
  // that moment.
  b.property<Vec2>("offsetMin", [](RectTransform& r, const Vec2& v) { r.setOffsetMin(v); },
                   [](const RectTransform& r) { return r.offsetMin(); });
  b.property<Vec2>("offsetMax", [](RectTransform& r, const Vec2& v) { r.setOffsetMax(v); },
                   [](const RectTransform& r) { return r.offsetMax(); });
}
VRINKO_COMPONENT(RectTransform)

}  // namespace vrinko
