#include "game/menus/menu_keyboard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "game/recording/recorder_popup_close.h"
#include "game/soundboard/popup_manager.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/input/input.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/input_field.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

namespace {

constexpr std::array<Key, 8> kKeys{Key::Left, Key::Right,  Key::Up,    Key::Down,
                                   Key::Tab,  Key::Return, Key::Space, Key::Escape};

// The menu keyboard that answers: the one enabled last that still is. One per run, in the
// world's context, so a second world's keyboard never answers for this one.
struct Answering {
  Handle<MenuKeyboard> current;
};
Handle<MenuKeyboard>& answering(World& w) { return w.context().get<Answering>().current; }

Rect screenRect(const Button& b) {
  const RectTransform* r = b.object().getComponent<RectTransform>();
  return r ? r->worldRect() : Rect{};
}

Vec2 centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

bool within(const Object* o, const Object& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

}  // namespace

void MenuKeyboard::awake() { focus_.build(object(), "MenuKeyboard_Canvas", focusColor); }

void MenuKeyboard::onEnable() { answering(world()) = this; }

std::vector<Button*> MenuKeyboard::Reachable() const {
  const EventSystem* events = world().services().get<EventSystem>();
  const Vec2i screen = currentScreenSize();
  struct Found {
    Button* button;
    Rect rect;
  };
  std::vector<Found> found;
  for (Button* b : world().findObjectsOfType<Button>()) {
    if (!b->isActiveAndEnabled() || !b->isInteractable()) continue;
    const Rect r = screenRect(*b);
    const Vec2 c = centre(r);
    const bool onScreen =
        c.x >= 0 && c.y >= 0 && c.x <= static_cast<float>(screen.x) && c.y <= static_cast<float>(screen.y);
    if (r.width < 1 || r.height < 1 || !onScreen) continue;
    // What a click at its centre would land on: the button, or something inside it.
    const Graphic* top = events ? events->raycastUI(c) : nullptr;
    if (!top || !within(&top->object(), b->object())) continue;
    found.push_back({b, r});
  }
  // Reading order: rows top to bottom, then left to right. A button whose centre is within half
  // the shorter height of the row's first one joins that row (rows are found after sorting by
  // height on the screen, so the order stays a strict one for the sort).
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return centre(a.rect).y < centre(b.rect).y; });
  for (std::size_t rowStart = 0; rowStart < found.size();) {
    std::size_t rowEnd = rowStart + 1;
    const float top = centre(found[rowStart].rect).y;
    while (rowEnd < found.size() && centre(found[rowEnd].rect).y - top <=
                                        0.5f * std::min(found[rowStart].rect.height, found[rowEnd].rect.height))
      ++rowEnd;
    std::sort(found.begin() + static_cast<std::ptrdiff_t>(rowStart),
              found.begin() + static_cast<std::ptrdiff_t>(rowEnd),
              [](const Found& a, const Found& b) { return centre(a.rect).x < centre(b.rect).x; });
    rowStart = rowEnd;
  }
  std::vector<Button*> out;
  out.reserve(found.size());
  for (const Found& f : found) out.push_back(f.button);
  return out;
}

void MenuKeyboard::Press(Key key) {
  if (key == Key::Escape) {
    escape();
    return;
  }
  const std::vector<Button*> reachable = Reachable();
  if (reachable.empty()) return;
  const bool chosenReachable = std::find(reachable.begin(), reachable.end(), chosen_.get()) != reachable.end();
  // The first key only shows where the choice is; a choice that went away starts again at the
  // screen's start.
  if (!focusShown_ || !chosenReachable) {
    focusShown_ = true;
    if (!chosenReachable) chosen_ = firstChoice(reachable);
    if (key != Key::Return && key != Key::Space) return;
  }
  switch (key) {
    case Key::Left: move({-1, 0}); break;
    case Key::Right: move({1, 0}); break;
    case Key::Up: move({0, -1}); break;  // screen pixels grow downwards
    case Key::Down: move({0, 1}); break;
    case Key::Tab: next(); break;
    case Key::Return:
    case Key::Space:
      if (Button* b = chosen_.get(); b && b->isInteractable()) b->onClick.invoke();
      break;
    default: break;
  }
}

Button* MenuKeyboard::firstChoice(const std::vector<Button*>& reachable) const {
  if (const Object* from = start.get())
    for (Button* b : reachable)
      if (within(&b->object(), *from)) return b;
  // Never a back button unasked: Return straight after the first key would leave the screen.
  for (Button* b : reachable)
    if (std::none_of(back.begin(), back.end(), [b](const Handle<Button>& h) { return h.get() == b; })) return b;
  return reachable.front();
}

void MenuKeyboard::move(Vec2 direction) {
  Button* from = chosen_.get();
  if (!from) return;
  const Vec2 c = centre(screenRect(*from));
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : Reachable()) {
    if (b == from) continue;
    const Vec2 p = centre(screenRect(*b));
    const float dx = p.x - c.x, dy = p.y - c.y;
    const float along = dx * direction.x + dy * direction.y;
    if (along < 1) continue;  // not that way
    const float across = std::abs(dx * direction.y - dy * direction.x);
    // Straight ahead beats diagonal: a button across the way costs twice its distance, so Down
    // in a column of buttons takes the next one, not one further down that is better aligned.
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) chosen_ = best;
}

void MenuKeyboard::next() {
  const std::vector<Button*> reachable = Reachable();
  auto it = std::find(reachable.begin(), reachable.end(), chosen_.get());
  chosen_ = (it == reachable.end() || std::next(it) == reachable.end()) ? reachable.front() : *std::next(it);
}

bool MenuKeyboard::escape() {
  if (CloseOpenRecorderPopup(world())) return true;
  for (PopupManager* p : world().findObjectsOfType<PopupManager>())
    if (p->IsOpen()) {
      p->HidePopup();
      return true;
    }
  const std::vector<Button*> reachable = Reachable();
  for (const Handle<Button>& h : back)
    if (Button* b = h.get(); b && std::find(reachable.begin(), reachable.end(), b) != reachable.end()) {
      b->onClick.invoke();
      return true;
    }
  return false;
}

void MenuKeyboard::update() {
  Handle<MenuKeyboard>& answers = answering(world());
  if (answers.get() == nullptr) answers = this;
  if (answers.get() != this) return;
  Input* in = world().services().get<Input>();
  if (!in) return;
  if (in->pointerPressedThisFrame()) focusShown_ = false;  // back to the mouse: no frame
  // Keys typed into a text field are the field's.
  for (InputField* f : world().findObjectsOfType<InputField>())
    if (f->isFocused()) return;
  for (Key k : in->keysThisFrame())
    if (std::find(kKeys.begin(), kKeys.end(), k) != kKeys.end()) Press(k);
}

void MenuKeyboard::lateUpdate() {
  if (!focusShown_ || answering(world()).get() != this) {
    focus_.place({});
    return;
  }
  // After everything has moved this frame. A click that brought up a panel, or took the chosen
  // button away, moves the choice to the reachable button nearest to where it was.
  const std::vector<Button*> reachable = Reachable();
  if (std::find(reachable.begin(), reachable.end(), chosen_.get()) == reachable.end()) {
    Button* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Button* b : reachable) {
      const Vec2 d = centre(screenRect(*b)) - lastCentre_;
      if (const float dist = d.x * d.x + d.y * d.y; dist < best) {
        best = dist;
        nearest = b;
      }
    }
    chosen_ = nearest;
  }
  Button* b = chosen_.get();
  const Rect r = b ? screenRect(*b) : Rect{};
  if (b) lastCentre_ = centre(r);
  focus_.place(r);
}

void MenuKeyboard::describe(TypeBuilder<MenuKeyboard>& b) {
  b.field("focusColor", &MenuKeyboard::focusColor);
  b.field("back", &MenuKeyboard::back);
  b.field("start", &MenuKeyboard::start);
}

}  // namespace vrinko::game

using vrinko::game::MenuKeyboard;
VRINKO_COMPONENT(MenuKeyboard)
