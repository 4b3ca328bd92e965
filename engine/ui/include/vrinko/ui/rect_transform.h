#pragma once
// An interface rectangle, placed inside its parent's rectangle by anchors, pivot, anchored
// position and size delta.
//
// Units are canvas units with y growing upwards. The anchors are fractions of the parent's
// rectangle; the anchored position is the pivot's offset from the anchor reference point (the
// anchors' box at the pivot's fraction); the size is the anchors' box plus sizeDelta. The low
// and high offsets (offsetMin, offsetMax) are the lower-left and upper-right corners' offsets
// from the anchors.
//
// The object's Transform is kept in step: its local position is the pivot's position relative to
// the parent's pivot. Code may move either (the DargDropUI-style "set the local position"), and
// the next layout pass (or sync()) carries the change over to the other.
#include <array>
#include <cstdint>

#include "vrinko/core/component.h"
#include "vrinko/core/math.h"

namespace vrinko {

template <class T>
class TypeBuilder;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  Vec2 offsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
  Vec2 offsetMax() const {
    return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
  }
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);
  void setAnchoredPosition(Vec2 p) { anchoredPosition = p; sync(); }
  void setSizeDelta(Vec2 s) { sizeDelta = s; sync(); }

  // The rectangle in its own local space: x, y is the lower-left corner relative to the pivot.
  Rect rect() const;
  Vec2 size() const { const Rect r = rect(); return {r.width, r.height}; }
  // The parent's local rectangle (a zero rectangle at the parent's origin when the parent has no
  // RectTransform; the screen in canvas units for a root canvas).
  Rect parentRect() const;
  // Corners in interface world space (lower left, upper left, upper right, lower right).
  std::array<Vec3, 4> worldCorners() const;
  // The on-screen bounding box: pixels, origin at the top left.
  Rect worldRect() const;
  // True when the screen point lies inside the rectangle.
  bool containsScreenPoint(Vec2 screen) const;

  // Reconciles the anchored position and the Transform's local position (see above). The first
  // time, a transform moved by code since the rectangle was added (while the object was hidden,
  // never laid out) wins over the anchored position it was built with.
  void sync();

  void attached() override;

  static void describe(TypeBuilder<RectTransform>& b);

 private:
  Vec2 anchorReference() const;
  Vec3 writtenLocal_;
  Vec2 writtenAnchored_;
  bool synced_ = false;
  std::uint32_t writesAtAttach_ = 0;  // the transform's position writes when this was added
};

// The screen's height in pixels, for turning interface world points (y up) into screen points.
float uiScreenHeight();
// Interface world space (y up, origin at the screen's lower left) <-> screen pixels (top left).
Vec2 uiWorldToScreen(Vec3 world);
Vec3 screenToUiWorld(Vec2 screen);

}  // namespace vrinko
