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
//
// The mouse and each finger on a touch screen are pointers of their own, each with its own
// press, drag, payload and collider under it, so two fingers drag two things at once and each
// drop lands where its own finger lifted. At most two fingers are followed: a third that comes
// down while two are held is ignored until it lifts, so it changes nothing in flight.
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

  // The pointer pressed last (the mouse, or the finger that came down last), as it is now.
  const PointerEventData& pointer() const { return data_; }
  // What the drag in progress carries to where it is dropped; set by the dragged element when
  // its drag begins, cleared when the drag ends. It goes to the pointer whose event is being
  // sent. Ignored when that pointer has no drag in progress.
  void setDragPayload(std::shared_ptr<const DragPayload> payload);
  // Ends the press in progress where it is, for something that covers the screen mid-gesture (an
  // ad): the pressed object gets its pointer up, a dragged element its end of drag, the 2D
  // collider under the drag is told the drag left, and nothing gets a click or a drop. The rest
  // of that press, its release included, does nothing; the next press is a new one.
  void cancelPress();
  // The current world's event system, when it has one.
  static void cancelCurrentPress(World& world);

  static constexpr int kMaxFingers = 2;

 private:
  struct Pointer {
    long long id = 0;  // kMouse, or the finger's id
    PointerEventData data;
    Handle<Object> press, drag, dragOverCollider;
    bool held = false;
    bool eligibleForClick = false;
  };
  static constexpr long long kMouse = -1;

  World& world_;
  PointerEventData data_;
  Pointer mouse_{kMouse, {}, {}, {}, {}, false, false};
  std::vector<Pointer> fingers_;
  Pointer* sending_ = nullptr;  // the pointer whose events are being sent
  long long primary_ = kMouse;

  void step(Pointer& p, Vec2 pos, bool pressed, bool held, bool released);
  // The 2D collider's object the drag is over: it is told when the drag leaves it.
  void dragOverColliders(Pointer& p, Vec2 screen);
  Object* colliderObjectAt(Vec2 screen) const;
};

}  // namespace vrinko
