/*
 * Places children in a grid and scrolls a content rectangle inside a view; the remaining
 * components here only register their fields. The grid derives columns, rows and an aligned origin
 * from its own rectangle, then writes each child's anchors, size and position. Scrolling measures
 * the content in the view's local space, and drag, wheel and scrollIntoView() all move its
 * anchored position and then go through clampContent(), which also runs every late update.
 */
#include "vrinko/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/ui/canvas_space.h"
#include "vrinko/ui/rect_transform.h"
#include "ui_enums.h"

namespace vrinko {

void GridLayoutGroup::applyLayout() {
  RectTransform* own = object().getComponent<RectTransform>();
  if (!own) return;
  std::vector<RectTransform*> cells;
  // Inactive children take no cell, so the ones after them close the gap.
  for (Object* ch : object().children())
    if (ch->activeSelf())
      if (auto* rt = ch->getComponent<RectTransform>()) cells.push_back(rt);
  if (cells.empty()) return;
  Rect r = own->rect();
  const float availW = r.width - paddingLeft - paddingRight;
  int cols = columns;
  // N cells have N - 1 gaps, so one spacing is added to the width first: 320 wide with cells of
  // 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps rounding from losing an exact
  // fit, and at least one column remains.
  if (cols <= 0) cols = std::max(1, static_cast<int>(std::floor((availW + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
  const int n = static_cast<int>(cells.size());
  // Fewer cells than columns are aligned by the width they really fill.
  const int usedCols = std::min(cols, n);
  // Rounds up: 7 cells in 3 columns need 3 rows.
  const int rows = (n + cols - 1) / cols;
  const float bw = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
  const float bh = rows * cellSize.y + (rows - 1) * spacing.y;
  if (fitHeight) {
    const float want = paddingTop + paddingBottom + bh;
    if (std::fabs(want - r.height) > 0.01f) {
      // Height changes one for one with sizeDelta.y, whatever the anchors, so adding the
      // difference reaches the wanted height. The rectangle is read again because the alignment
      // below uses its new height.
      own->setSizeDelta({own->sizeDelta.x, own->sizeDelta.y + want - r.height});
      r = own->rect();
    }
  }
  const float availH = r.height - paddingTop - paddingBottom;
  // The alignment value is read as a 3 by 3 grid in row order: 5 gives column 2 and row 1, so all
  // of the spare width and half of the spare height go before the cells.
  const int ac = static_cast<int>(childAlignment) % 3, ar = static_cast<int>(childAlignment) / 3;
  const float ox = paddingLeft + (availW - bw) * 0.5f * static_cast<float>(ac);
  const float oy = paddingTop + (availH - bh) * 0.5f * static_cast<float>(ar);
  for (int i = 0; i < n; ++i) {
    RectTransform* c = cells[static_cast<std::size_t>(i)];
    const int col = i % cols, row = i / cols;
    c->anchorMin = c->anchorMax = {0, 1};
    c->sizeDelta = cellSize;
    const float x = ox + col * (cellSize.x + spacing.x), y = oy + row * (cellSize.y + spacing.y);
    // Anchored at the parent's top left, so y is negated, and the pivot offset is added: a 100 by
    // 40 cell with a centred pivot in a slot at 0, 0 lands at (50, -20). Only fields are written
    // here; the transform follows when sync() runs.
    c->anchoredPosition = {x + cellSize.x * c->pivot.x, -(y + cellSize.y * (1 - c->pivot.y))};
  }
}

void GridLayoutGroup::describe(TypeBuilder<GridLayoutGroup>& b) {
  b.field("cellSize", &GridLayoutGroup::cellSize);
  b.field("spacing", &GridLayoutGroup::spacing);
  b.field("columns", &GridLayoutGroup::columns);
  b.field("paddingLeft", &GridLayoutGroup::paddingLeft);
  b.field("paddingRight", &GridLayoutGroup::paddingRight);
  b.field("paddingTop", &GridLayoutGroup::paddingTop);
  b.field("paddingBottom", &GridLayoutGroup::paddingBottom);
  b.field("childAlignment", &GridLayoutGroup::childAlignment);
  b.field("fitHeight", &GridLayoutGroup::fitHeight);
}
VRINKO_COMPONENT(GridLayoutGroup)

// --- scrolling ---

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return object().getComponent<RectTransform>();
}

namespace {
// The content's box in the view's local space.
Rect boxIn(const RectTransform& view, const RectTransform& content) {
  // Corners pass through world space, so the content's scale and rotation count; the result is
  // their axis-aligned bounds.
  const auto c = content.worldCorners();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vec3& w : c) {
    const Vec3 p = view.transform().inverseTransformPoint(w);
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// How far to move [lo, hi] so that it stays inside [vlo, vhi] (the top/left edge wins when it is
// smaller than the view).
float clampShift(float lo, float hi, float vlo, float vhi, bool topFirst) {
  // With a view of [0, 100], content at [10, 250] gives -10 and content at [-200, 80] gives 20,
  // closing the gap at that edge.
  if (hi - lo <= vhi - vlo) return topFirst ? vhi - hi : vlo - lo;
  if (lo > vlo) return vlo - lo;
  if (hi < vhi) return vhi - hi;
  return 0;
}
}  // namespace

void ScrollRect::clampContent() {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return;
  // boxIn() measures through the transform, so the transform and anchoredPosition must agree
  // first.
  c->sync();
  const Rect vr = v->rect();
  const Rect cb = boxIn(*v, *c);
  Vec2 shift;
  if (horizontal) shift.x = clampShift(cb.x, cb.x + cb.width, vr.x, vr.x + vr.width, false);
  if (vertical) shift.y = clampShift(cb.y, cb.y + cb.height, vr.y, vr.y + vr.height, true);
  if (shift.x != 0 || shift.y != 0) c->setAnchoredPosition(c->anchoredPosition + shift);
}

float ScrollRect::verticalNormalizedPosition() const {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return 0;
  const Rect vr = v->rect();
  const Rect cb = boxIn(*v, *c);
  const float range = cb.height - vr.height;
  // Content that fits has no range to divide by and reads as being at the top.
  if (range <= 0) return 1;
  // 1 is the top and 0 the bottom: content 300 high in a view of 100, reaching 50 below it, gives
  // 50 / 200 = 0.25.
  return clamp01((vr.y - cb.y) / range);
}

void ScrollRect::setVerticalNormalizedPosition(float n) {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return;
  const Rect vr = v->rect();
  const Rect cb = boxIn(*v, *c);
  const float range = cb.height - vr.height;
  if (range <= 0) return;
  // The inverse of the getter: 0.25 with a range of 200 puts the content's bottom 50 below the
  // view's.
  const float wantBottom = vr.y - clamp01(n) * range;
  c->setAnchoredPosition(c->anchoredPosition + Vec2{0, wantBottom - cb.y});
}

void ScrollRect::scrollIntoView(const RectTransform& target) {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return;
  c->sync();
  const Rect vr = v->rect();
  const Rect tb = boxIn(*v, target);
  // The smallest move that brings it in; a target taller than the view shows its top.
  const auto into = [](float lo, float hi, float vlo, float vhi, bool topFirst) {
    // Unlike clampShift(), this moves a span into the view: [120, 150] against [0, 100] gives -50,
    // and a span already inside gives 0.
    if (hi - lo > vhi - vlo) return topFirst ? vhi - hi : vlo - lo;
    if (lo < vlo) return vlo - lo;
    if (hi > vhi) return vhi - hi;
    return 0.0f;
  };
  Vec2 shift;
  if (horizontal) shift.x = into(tb.x, tb.x + tb.width, vr.x, vr.x + vr.width, false);
  if (vertical) shift.y = into(tb.y, tb.y + tb.height, vr.y, vr.y + vr.height, true);
  if (shift.x != 0 || shift.y != 0) c->setAnchoredPosition(c->anchoredPosition + shift);
  clampContent();
}

// Catches content that was moved or resized by something other than the scroll handlers.
void ScrollRect::lateUpdate() { clampContent(); }

void ScrollRect::onBeginDrag(const PointerEventData& e) {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return;
  // The start position and pointer point are kept for the whole drag, measured in the view because
  // the content itself moves.
  dragStartContent_ = c->anchoredPosition;
  screenPointToLocalPointInRectangle(*v, e.position, e.pressCamera, dragStartLocal_);
}

void ScrollRect::onDrag(const PointerEventData& e) {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return;
  Vec2 local;
  if (!screenPointToLocalPointInRectangle(*v, e.position, e.pressCamera, local)) return;
  // The offset is the total since the drag began, not a step per event, so movement lost to
  // clamping does not build up and the content stays in step with the pointer when it returns.
  Vec2 d = local - dragStartLocal_;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  c->setAnchoredPosition(dragStartContent_ + d);
  clampContent();
}

void ScrollRect::onEndDrag(const PointerEventData&) { clampContent(); }

void ScrollRect::onScroll(const PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c) return;
  // Wheel up shows what is above: the content moves down.
  Vec2 d{0, -e.scrollDelta * scrollSensitivity};
  // With vertical scrolling off the wheel drives the horizontal axis, with the opposite sign: a
  // delta of 1 at sensitivity 20 moves x by +20, where y would move by -20. With both axes on, the
  // wheel moves only y.
  if (!vertical) d = {horizontal ? e.scrollDelta * scrollSensitivity : 0, 0};
  c->setAnchoredPosition(c->anchoredPosition + d);
  clampContent();
}

void ScrollRect::describe(TypeBuilder<ScrollRect>& b) {
  b.field("content", &ScrollRect::content);
  b.field("viewport", &ScrollRect::viewport);
  b.field("horizontal", &ScrollRect::horizontal);
  b.field("vertical", &ScrollRect::vertical);
  b.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}
VRINKO_COMPONENT(ScrollRect)

void Mask::describe(TypeBuilder<Mask>& b) { b.field("showMaskGraphic", &Mask::showMaskGraphic); }
VRINKO_COMPONENT(Mask)

void UIGradient::describe(TypeBuilder<UIGradient>& b) {
  b.field("color1", &UIGradient::color1);
  b.field("color2", &UIGradient::color2);
  b.field("angle", &UIGradient::angle);
}
VRINKO_COMPONENT(UIGradient)

void EventTrigger::describe(TypeBuilder<EventTrigger>& b) {
  b.field("pointerDown", &EventTrigger::pointerDown);
  b.field("pointerUp", &EventTrigger::pointerUp);
  b.field("pointerClick", &EventTrigger::pointerClick);
  b.field("beginDrag", &EventTrigger::beginDrag);
  b.field("drag", &EventTrigger::drag);
  b.field("endDrag", &EventTrigger::endDrag);
}
VRINKO_COMPONENT(EventTrigger)

}  // namespace vrinko
