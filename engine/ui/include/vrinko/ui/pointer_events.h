#pragma once
// Interface pointer events. A component receives an event by implementing the handler; the event
// system sends it to every active, enabled handler on the nearest object (the hit object or its
// nearest ancestor) that has one.
#include <memory>

#include "vrinko/core/math.h"

namespace vrinko {

class Camera;
class Object;

// What a drag carries to where it is let go: the dragged thing sets it when its drag begins
// (EventSystem::setDragPayload) and every handler of that drag's later events, drops included,
// reads it from PointerEventData::payload. Games derive their own kinds of payload from it.
struct DragPayload {
  virtual ~DragPayload() = default;
};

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
  std::shared_ptr<const DragPayload> payload;  // the drag's, while one is in progress

  // The drag's payload as the given kind, or nullptr when it carries none of that kind.
  template <class T>
  const T* payloadAs() const { return dynamic_cast<const T*>(payload.get()); }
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

// A drag of an interface element over the world's 2D colliders, sent to every component of the
// top-most collider's object under the pointer: enter when a drag first comes over it, exit when
// the drag leaves it (or is cancelled), drop when the drag is let go over it. A drop comes after
// the dragged element's own end of drag, and there is no exit after a drop.
struct IColliderDropHandler {
  virtual ~IColliderDropHandler() = default;
  virtual void onColliderDragEnter(const PointerEventData&) {}
  virtual void onColliderDragExit(const PointerEventData&) {}
  virtual void onColliderDrop(const PointerEventData& e) = 0;
};

}  // namespace vrinko
