#pragma once
// The event system: each frame (Phase::PointerEvents) it lays out the canvases, casts the
// pointer into the interface and sends pointer events, and sends pointer-down to the top-most
// 2D collider under a new press.
//
// Order for one press: pointer down; then, once the pointer has moved more than dragThreshold
// pixels while held, begin drag and drag (every frame it moves); on release: pointer up, click
// (when released over the object that took the press and no other object took a drag), drop,
// end drag, and the drop on the 2D collider under the pointer.
//
// While a drag is in progress the 2D collider under the pointer is told when the drag comes over
// it and leaves it (IColliderDropHandler), so the world's objects can be drop targets as the
// interface's are; the payload the drag's source set is on every event of that drag.
#include <vector>

#include "pointer_events.h"
#include "vrinko/core/handle.h"

namespace vrinko {

class World;
class Graphic;

class EventSystem {
 public:
  explicit EventSystem(World& world) : world_(world) {}
  // Installs the world's event system with its frame system (Phase::PointerEvents); it reads the
  // Input service, so Input::install comes first. Idempotent.
  static EventSystem& install(World& world);

  float dragThreshold = 10.0f;

  void process();
  // The pointer (its current position) is over an interface element that takes pointer events.
  bool isPointerOverUI() const;
  static bool pointerOverUI();  // through the current world's event system

  // Top-most graphic under a screen point, honouring canvas order, masks and canvas groups.
  Graphic* raycastUI(Vec2 screen) const;
  // Every graphic under the point, top-most first.
  std::vector<Graphic*> raycastAllUI(Vec2 screen) const;

  const PointerEventData& pointer() const { return data_; }
  // What the drag in progress carries to where it is dropped; set by the dragged element when
  // its drag begins, cleared when the drag ends. Ignored when no drag is in progress.
  void setDragPayload(std::shared_ptr<const DragPayload> payload);
  // Ends the press in progress where it is, for something that covers the screen mid-gesture (an
  // ad): the pressed object gets its pointer up, a dragged element its end of drag, the 2D
  // collider under the drag is told the drag left, and nothing gets a click or a drop. The rest
  // of that press, its release included, does nothing; the next press is a new one.
  void cancelPress();
  // The current world's event system, when it has one.
  static void cancelCurrentPress(World& world);

 private:
  World& world_;
  PointerEventData data_;
  // The 2D collider's object the drag is over: it is told when the drag leaves it.
  void dragOverColliders(Vec2 screen);
  Object* colliderObjectAt(Vec2 screen) const;

  Handle<Object> press_, drag_, current_, dragOverCollider_;
  bool held_ = false;
  bool eligibleForClick_ = false;
  bool potentialDrag_ = false;
};

}  // namespace vrinko
