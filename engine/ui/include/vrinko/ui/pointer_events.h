#pragma once
// Interface pointer events. A component receives an event by implementing the handler; the event
// system sends it to every active, enabled handler on the nearest object (the hit object or its
// nearest ancestor) that has one.
#include "vrinko/core/math.h"

namespace vrinko {

class Camera;
class Object;

struct PointerEventData {
  Vec2 position;       // screen pixels, origin top left
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the last frame
  Camera* pressCamera = nullptr;  // the event camera of the canvas pressed (none for overlays)
  Object* pointerPress = nullptr;  // the object that took the press
  Object* pointerDrag = nullptr;   // the object being dragged
  Object* pointerCurrent = nullptr;  // the object under the pointer now
  bool dragging = false;
  float scrollDelta = 0;  // wheel steps, positive away from the user
  int clickCount = 0;
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void onPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void onPointerUp(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void onPointerClick(const PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void onInitializePotentialDrag(const PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void onBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void onDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void onEndDrag(const PointerEventData& e) = 0;
};
struct IDropHandler {
  virtual ~IDropHandler() = default;
  virtual void onDrop(const PointerEventData& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void onScroll(const PointerEventData& e) = 0;
};

// Pointer-down on a 2D collider (sent to every component of the collider's object).
struct IColliderPointerDown {
  virtual ~IColliderPointerDown() = default;
  virtual void onPointerDownCollider() = 0;
};

}  // namespace vrinko
