/*
 * Turns each frame's mouse, touch and wheel input into pointer events for interface objects and 2D
 * colliders. process() lays out the canvases, then runs step() for the mouse and the followed
 * fingers, and sends the wheel last. step() hit-tests with raycastUI, climbs from the hit object
 * to the nearest one with a suitable handler, and sends through execute. Press and drag state
 * lives in each Pointer between frames, while data_ is a copy of the primary pointer's data.
 * sending_ names the pointer being stepped or cancelled, which is how setDragPayload and
 * isPointerOverUI know whom a handler's call concerns.
 */
#include "vrinko/ui/event_system.h"

#include <algorithm>

#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/input/collider2d.h"
#include "vrinko/input/input.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/rect_transform.h"
#include "vrinko/ui/ui_layout_pass.h"

namespace vrinko {

namespace {

// An object whose handlers of this kind are all inactive or disabled is passed over, and the
// search goes on to its parent.
template <class H>
Object* findHandler(Object* o) {
  for (; o; o = o->parent())
    for (const auto& c : o->components())
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
  return nullptr;
}

// Sends to every active, enabled handler on the object; true when there was one.
template <class H, class F>
bool execute(Object* o, F&& fn) {
  if (!o) return false;
  // Targets are gathered as handles before the first call, because a handler may change the
  // object's components. Each is resolved and checked again just before its turn, so one that an
  // earlier handler destroyed or disabled is skipped.
  std::vector<Handle<Component>> targets;
  for (const auto& c : o->components())
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
  for (auto& h : targets)
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
  // Counts the handlers found at the start, even if some were gone by their turn.
  return !targets.empty();
}

struct CanvasEntry {
  Canvas* canvas;
  // group is 1 for overlay canvases and 0 for camera canvases; hierarchy is the visiting index,
  // which settles equal sorting orders.
  int group, order, hierarchy;
};

// Walks depth first and stops at a root canvas, so nested canvases get no entry and are hit-tested
// as part of their root. Objects below it take no index, which is harmless since only the relative
// order is used.
void collectCanvases(Object& o, int& index, std::vector<CanvasEntry>& out) {
  if (!o.activeSelf()) return;
  const int here = index++;
  if (auto* c = o.getComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) {
    out.push_back({c, c->renderMode == CanvasRenderMode::Overlay ? 1 : 0, c->sortingOrder, here});
    return;
  }
  for (Object* ch : o.children()) collectCanvases(*ch, index, out);
}

// Appends a parent's graphics before its children's, so out ends up bottom-most first. blocks is
// passed by value and affects only the subtree, while masks is one stack shared by the whole walk.
void collectHits(Object& o, Vec2 screen, bool blocks, std::vector<const RectTransform*>& masks,
                 std::vector<Graphic*>& out) {
  if (!o.activeSelf()) return;
  for (CanvasGroup* g : o.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    // With ignoreParentGroups the value from above is dropped: under a group that set blocks to
    // false, such a group with blocksRaycasts on makes its subtree hittable again. That is why a
    // false value does not end the walk.
    blocks = g->ignoreParentGroups ? g->blocksRaycasts : (blocks && g->blocksRaycasts);
  }
  const RectTransform* rt = o.getComponent<RectTransform>();
  if (blocks && rt) {
    for (Graphic* g : o.getComponents<Graphic>()) {
      if (!g->enabled() || !g->raycastTarget) continue;
      if (!rt->containsScreenPoint(screen)) continue;
      // A maskable graphic must be under the point in all enclosing masks, not just the nearest;
      // with no masks the test passes.
      if (g->maskable && !std::all_of(masks.begin(), masks.end(),
                                      [&](const RectTransform* m) { return m->containsScreenPoint(screen); }))
        continue;
      out.push_back(g);
    }
  }
  Mask* mask = o.getComponent<Mask>();
  const bool pushed = mask && mask->enabled() && rt;
  // Pushed after the object's own graphics were tested, so a mask limits descendants only. The pop
  // below must match it, or the mask would also clip siblings.
  if (pushed) masks.push_back(rt);
  for (Object* ch : o.children()) collectHits(*ch, screen, blocks, masks, out);
  if (pushed) masks.pop_back();
}

}  // namespace

std::vector<Graphic*> EventSystem::raycastAllUI(Vec2 screen) const {
  std::vector<CanvasEntry> canvases;
  int index = 0;
  for (Object* root : world_.rootsInOrder()) collectCanvases(*root, index, canvases);
  // Top-most first: an overlay canvas with order 0 comes before a camera canvas with order 50.
  // Within a group the higher order wins, then the later one in the hierarchy.
  std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    if (a.group != b.group) return a.group > b.group;
    if (a.order != b.order) return a.order > b.order;
    return a.hierarchy > b.hierarchy;
  });
  std::vector<Graphic*> out;
  for (const CanvasEntry& e : canvases) {
    std::vector<Graphic*> inDrawOrder;
    std::vector<const RectTransform*> masks;
    collectHits(e.canvas->object(), screen, true, masks, inDrawOrder);
    // Reversed because later graphics cover earlier ones, and the result runs from the top down.
    out.insert(out.end(), inDrawOrder.rbegin(), inDrawOrder.rend());
  }
  return out;
}

Graphic* EventSystem::raycastUI(Vec2 screen) const {
  auto all = raycastAllUI(screen);
  return all.empty() ? nullptr : all.front();
}

EventSystem& EventSystem::install(World& world) {
  // Returning early also keeps a second frame system from being added, which would process the
  // same input twice a frame.
  if (auto* es = world.services().get<EventSystem>()) return *es;
  auto es = std::make_shared<EventSystem>(world);
  world.engine().services().set<EventSystem>(es);
  // The world is captured by reference and must outlive this system; the event system itself is
  // looked up again on each run.
  world.engine().addSystem(Phase::PointerEvents, [&world] {
    if (auto* s = world.services().get<EventSystem>()) s->process();
  });
  return *es;
}

void EventSystem::setDragPayload(std::shared_ptr<const DragPayload> payload) {
  Pointer* p = sending_ ? sending_ : &mouse_;
  // On a new press held is still false during pointer down and the potential-drag event, so a
  // payload set there is ignored. Begin drag is the first event in which it is kept.
  if (p->held && p->drag) p->data.payload = std::move(payload);
}

void EventSystem::cancelPress() {
  // Every pointer's press in progress ends where it is: the mouse's and each finger's. (It may be
  // called while another event is being sent, by what that event opened.)
  Pointer* const wasSending = sending_;
  auto cancel = [this](Pointer& p) {
    if (!p.held) return;
    sending_ = &p;
    PointerEventData& data = p.data;
    execute<IPointerUpHandler>(p.press.get(), [&](IPointerUpHandler& h) { h.onPointerUp(data); });
    if (data.dragging) {
      execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.onEndDrag(data); });
      execute<IColliderDropHandler>(p.dragOverCollider.get(),
                                    [&](IColliderDropHandler& h) { h.onColliderDragExit(data); });
    }
    // With the handles, dragging and eligibleForClick cleared, later steps of this press find no
    // target, and its release only resets held.
    p.dragOverCollider.reset();
    p.press.reset();
    p.drag.reset();
    data.pointerPress = data.pointerDrag = nullptr;
    data.dragging = false;
    data.payload.reset();
    p.eligibleForClick = false;
    // held stays set: the release of this press finds nothing to send.
  };
  cancel(mouse_);
  for (Pointer& f : fingers_) cancel(f);
  // Restored so that the handler which called this, and the rest of its event, still act for their
  // own pointer.
  sending_ = wasSending;
  // step() refreshes data_ only when it finishes, so it is copied here for pointer() to show the
  // cancelled state at once.
  if (primary_ == kMouse) data_ = mouse_.data;
  for (const Pointer& f : fingers_)
    if (f.id == primary_) data_ = f.data;
}

void EventSystem::cancelCurrentPress(World& world) {
  if (EventSystem* es = world.services().get<EventSystem>()) es->cancelPress();
}

Object* EventSystem::colliderObjectAt(Vec2 screen) const {
  Camera* cam = Camera::main(world_);
  if (!cam) return nullptr;
  const Vec3 w = cam->screenToWorldPoint({screen.x, screen.y, 0});
  Collider2D* col = Physics2D::raycast(world_, w.xy());
  return col ? &col->object() : nullptr;
}

void EventSystem::dragOverColliders(Pointer& p, Vec2 screen) {
  Object* over = colliderObjectAt(screen);
  // Sends only on a change. A collider object destroyed under the drag reads as null here and gets
  // no exit.
  if (over == p.dragOverCollider.get()) return;
  execute<IColliderDropHandler>(p.dragOverCollider.get(),
                                [&](IColliderDropHandler& h) { h.onColliderDragExit(p.data); });
  // Set between the exit and the enter, so a cancelPress called from an enter handler sends the
  // exit to the new object.
  p.dragOverCollider = over;
  execute<IColliderDropHandler>(over, [&](IColliderDropHandler& h) { h.onColliderDragEnter(p.data); });
}

bool EventSystem::isPointerOverUI() const {
  // Inside a pointer's events: that pointer (a finger's tap asks about its own place).
  if (sending_) return raycastUI(sending_->data.position) != nullptr;
  const Input* in = world_.services().get<Input>();
  return in && raycastUI(in->pointerPosition()) != nullptr;
}

bool EventSystem::pointerOverUI() {
  World* w = World::current();
  EventSystem* es = w ? w->services().get<EventSystem>() : nullptr;
  return es && es->isPointerOverUI();
}

void EventSystem::process() {
  Input* in = world_.services().get<Input>();
  if (!in) return;
  // Hit tests read the rectangles, so they must be laid out first.
  layoutAllCanvases(world_, currentScreenSize());

  step(mouse_, in->mousePosition(), in->mousePressedThisFrame(), in->mouseButtonHeld(), in->mouseReleasedThisFrame());
  // Each finger is a pointer of its own; a finger beyond the second is not followed.
  for (const Touch& t : in->touches()) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Pointer& p) { return p.id == t.finger; });
    if (it == fingers_.end()) {
      // A finger is taken up only in the frame it lands. One refused then stays ignored until it
      // lifts, even if a place becomes free, because began is no longer set.
      if (!t.began || static_cast<int>(fingers_.size()) >= kMaxFingers) continue;
      Pointer p;
      p.id = t.finger;
      // Starts at the touch point, so the first delta is zero and not a jump from the origin.
      p.data.position = t.position;
      fingers_.push_back(std::move(p));
      it = std::prev(fingers_.end());
    }
    step(*it, t.position, t.began, true, false);
  }
  for (const Touch& t : in->touchesEnded()) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Pointer& p) { return p.id == t.finger; });
    if (it == fingers_.end()) continue;
    step(*it, t.position, false, false, true);
    fingers_.erase(it);
  }
  // A finger that went away without a release (the window lost it) is let go quietly.
  std::erase_if(fingers_, [&](const Pointer& p) {
    return std::none_of(in->touches().begin(), in->touches().end(), [&](const Touch& t) { return t.finger == p.id; });
  });

  if (in->scrollDelta() != 0) {
    Graphic* hit = raycastUI(in->pointerPosition());
    Object* over = hit ? &hit->object() : nullptr;
    // The wheel borrows the primary pointer's data, so the event's position is that pointer's,
    // while the target is found at the input's pointer position. Zeroed afterwards so that
    // pointer() does not keep reporting the scroll.
    data_.scrollDelta = in->scrollDelta();
    execute<IScrollHandler>(findHandler<IScrollHandler>(over), [&](IScrollHandler& h) { h.onScroll(data_); });
    data_.scrollDelta = 0;
  }
}

// The press, hold and release parts run in this order and can share one call: a mouse pressed and
// released within a frame still gets its down, up and click. The press part sets held, which the
// other two require.
void EventSystem::step(Pointer& p, Vec2 pos, bool pressed, bool held, bool released) {
  sending_ = &p;
  PointerEventData& data = p.data;
  data.delta = pos - data.position;
  data.position = pos;
  Graphic* hit = raycastUI(pos);
  Object* over = hit ? &hit->object() : nullptr;
  data.pointerCurrent = over;
  const bool moved = data.delta.x != 0 || data.delta.y != 0;

  if (pressed) {
    primary_ = p.id;
    data.pressPosition = pos;
    data.delta = {};
    data.dragging = false;
    data.clickCount = 0;
    data.pressCamera = nullptr;
    data.payload.reset();
    p.dragOverCollider.reset();
    if (hit)
      if (Canvas* c = hit->object().getComponentInParent<Canvas>()) data.pressCamera = c->eventCamera();
    p.eligibleForClick = true;
    Object* downTarget = findHandler<IPointerDownHandler>(over);
    execute<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.onPointerDown(data); });
    // Assigned after pointer down is sent, so a handler of that event cannot read the new press
    // from pointerPress. An object with only a click handler takes the press when nothing handles
    // pointer down.
    p.press = downTarget ? downTarget : findHandler<IPointerClickHandler>(over);
    // Only an IDragHandler makes an object a drag source; one with just IBeginDragHandler is not
    // found here.
    p.drag = findHandler<IDragHandler>(over);
    data.pointerPress = p.press.get();
    data.pointerDrag = p.drag.get();
    execute<IInitializePotentialDragHandler>(
        p.drag.get(), [&](IInitializePotentialDragHandler& h) { h.onInitializePotentialDrag(data); });
    p.held = true;

    // Pointer-down on the top-most 2D collider under the press (not blocked by the interface).
    if (Camera* cam = Camera::main(world_)) {
      const Vec3 w = cam->screenToWorldPoint({pos.x, pos.y, 0});
      if (Collider2D* col = Physics2D::raycast(world_, w.xy()))
        execute<IColliderPointerDown>(&col->object(), [](IColliderPointerDown& h) { h.onPointerDownCollider(); });
    }
  }

  if (p.held && held) {
    if (Object* d = p.drag.get(); d && !data.dragging) {
      // Measured from the press point, not per frame: with a threshold of 10, an offset of (6, 8)
      // has length 10 and starts the drag, while (6, 7), about 9.2, does not.
      if ((pos - data.pressPosition).length() >= dragThreshold) {
        data.dragging = true;
        execute<IBeginDragHandler>(d, [&](IBeginDragHandler& h) { h.onBeginDrag(data); });
        // A drag taken by another object cancels the press: no click at the end.
        if (p.press.get() != d) {
          // For example, a Button inside a ScrollRect takes the press and the view takes the drag,
          // so the button gets its pointer up here. When one object has both, it stays eligible
          // for a click after the drag.
          execute<IPointerUpHandler>(p.press.get(), [&](IPointerUpHandler& h) { h.onPointerUp(data); });
          p.eligibleForClick = false;
          p.press.reset();
          data.pointerPress = nullptr;
        }
      }
    }
    // The handle is read again because a begin-drag handler may have called cancelPress. The frame
    // that begins a drag also sends its first drag event if the pointer moved.
    if (Object* d = p.drag.get(); d && data.dragging && moved)
      execute<IDragHandler>(d, [&](IDragHandler& h) { h.onDrag(data); });
    // Runs even when the pointer is still, since a collider can move under it.
    if (data.dragging) dragOverColliders(p, pos);
  }

  if (p.held && released) {
    Object* pressedObject = p.press.get();
    execute<IPointerUpHandler>(pressedObject, [&](IPointerUpHandler& h) { h.onPointerUp(data); });
    // The object that took the press must also be the nearest click handler under the release. A
    // child that took pointer down without handling clicks therefore yields no click for its
    // parent.
    if (pressedObject && p.eligibleForClick && pressedObject == findHandler<IPointerClickHandler>(over)) {
      data.clickCount = 1;
      execute<IPointerClickHandler>(pressedObject, [&](IPointerClickHandler& h) { h.onPointerClick(data); });
    }
    if (data.dragging) {
      execute<IDropHandler>(findHandler<IDropHandler>(over), [&](IDropHandler& h) { h.onDrop(data); });
      execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.onEndDrag(data); });
      // The drop on the world comes after the dragged element has put itself back, so what the
      // drop does to it (a used icon greyed and locked) is what stays.
      if (Object* target = colliderObjectAt(pos)) {
        // Release does not run dragOverColliders, so the collider entered earlier may differ from
        // the one dropped on. The old one gets its exit here, and the target can get a drop with
        // no enter before it.
        if (target != p.dragOverCollider.get())
          execute<IColliderDropHandler>(p.dragOverCollider.get(),
                                        [&](IColliderDropHandler& h) { h.onColliderDragExit(data); });
        execute<IColliderDropHandler>(target, [&](IColliderDropHandler& h) { h.onColliderDrop(data); });
      } else {
        execute<IColliderDropHandler>(p.dragOverCollider.get(),
                                      [&](IColliderDropHandler& h) { h.onColliderDragExit(data); });
      }
      p.dragOverCollider.reset();
    }
    p.press.reset();
    p.drag.reset();
    data.pointerPress = data.pointerDrag = nullptr;
    data.dragging = false;
    // Released only after the drop and end-drag handlers have had their chance to read it.
    data.payload.reset();
    p.eligibleForClick = false;
    p.held = false;
  }
  // Until this copy, pointer() gives the state from before this step, so handlers should rely on
  // the event passed to them.
  if (p.id == primary_) data_ = data;
  sending_ = nullptr;
}

}  // namespace vrinko
