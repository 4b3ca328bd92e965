#pragma once
// Layout components: a grid of same-sized cells and a scrolling view.
#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/ui/pointer_events.h"
#include "vrinko/ui/graphic.h"

namespace vrinko {

template <class T>
class TypeBuilder;
class RectTransform;

// Places the active children in a grid from the upper left, row by row. Switchable: disabling
// the component leaves the children where they are.
class GridLayoutGroup : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing;
  // 0: as many columns as fit the width; otherwise a fixed column count.
  int columns = 0;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Its own height follows its rows (with the padding): a scroll list's content, so the list
  // scrolls through every row however many there are.
  bool fitHeight = false;

  // Places the children now (the layout pass calls it each frame).
  void applyLayout();
  static void describe(TypeBuilder<GridLayoutGroup>& b);
};

// A view that scrolls its content rectangle by dragging and by the wheel, kept inside the view.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler {
 public:
  Handle<RectTransform> content;
  // The visible area; this object's rectangle when not set.
  Handle<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 40.0f;

  // 0 = bottom, 1 = top.
  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float v);
  // Moves the content (as far as it can go) so that the target, inside it, is wholly in view:
  // a keyboard's choice that moves down a list brings its row onto the screen.
  void scrollIntoView(const RectTransform& target);

  void lateUpdate() override;
  void onBeginDrag(const PointerEventData& e) override;
  void onDrag(const PointerEventData& e) override;
  void onEndDrag(const PointerEventData& e) override;
  void onScroll(const PointerEventData& e) override;
  static void describe(TypeBuilder<ScrollRect>& b);

 private:
  RectTransform* view() const;
  void clampContent();
  Vec2 dragStartContent_;
  Vec2 dragStartLocal_;
};

// Clips the descendants' drawing and hits to this object's rectangle.
class Mask : public Component {
 public:
  bool showMaskGraphic = true;
  static void describe(TypeBuilder<Mask>& b);
};

// A colour gradient over the image on the same object, from color1 at the top to color2 at the
// bottom (angle turns the direction, in degrees). Switch it with the component's enabled flag.
class UIGradient : public Component {
 public:
  Color color1 = Color::white();
  Color color2 = Color::black();
  float angle = 0.0f;
  static void describe(TypeBuilder<UIGradient>& b);
};

// Scene-bound pointer events: listeners set in the scene file run on each event.
class EventTrigger : public Component, public IPointerDownHandler, public IPointerUpHandler,
                     public IPointerClickHandler, public IBeginDragHandler, public IDragHandler,
                     public IEndDragHandler {
 public:
  Event<> pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag;
  void onPointerDown(const PointerEventData&) override { pointerDown.invoke(); }
  void onPointerUp(const PointerEventData&) override { pointerUp.invoke(); }
  void onPointerClick(const PointerEventData&) override { pointerClick.invoke(); }
  void onBeginDrag(const PointerEventData&) override { beginDrag.invoke(); }
  void onDrag(const PointerEventData&) override { drag.invoke(); }
  void onEndDrag(const PointerEventData&) override { endDrag.invoke(); }
  static void describe(TypeBuilder<EventTrigger>& b);
};

}  // namespace vrinko
