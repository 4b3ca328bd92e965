#include "game/common/button_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

namespace {

Vec2 centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

bool within(const Object* o, const Object& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

bool listed(const std::vector<const Button*>& list, const Button* b) {
  return std::find(list.begin(), list.end(), b) != list.end();
}

// The scroll list the button is a row of (inside its content), or none.
ScrollRect* scrollListOf(const Button& b) {
  for (Object* o = b.object().parent(); o; o = o->parent())
    if (ScrollRect* s = o->getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
      const RectTransform* content = s->content.get();
      return content && within(&b.object(), content->object()) ? s : nullptr;
    }
  return nullptr;
}

// The list itself can be reached: its visible area is on the screen and not covered.
bool listReachable(const ScrollRect& s, const EventSystem* events, Vec2i screen) {
  const RectTransform* v = s.viewport.get() ? s.viewport.get() : s.object().getComponent<RectTransform>();
  if (!v) return false;
  const Rect r = v->worldRect();
  const Vec2 c = centre(r);
  if (r.width < 1 || r.height < 1 || c.x < 0 || c.y < 0 || c.x > static_cast<float>(screen.x) ||
      c.y > static_cast<float>(screen.y))
    return false;
  const Graphic* top = events ? events->raycastUI(c) : nullptr;
  return top && within(&top->object(), s.object());
}

}  // namespace

Rect ButtonFocus::ScreenRect(const Button& b) {
  const RectTransform* r = b.object().getComponent<RectTransform>();
  return r ? r->worldRect() : Rect{};
}

std::vector<Button*> ButtonFocus::Reachable(World& world, const Object* inside) {
  const EventSystem* events = world.services().get<EventSystem>();
  const Vec2i screen = currentScreenSize();
  struct Found {
    Button* button;
    Rect rect;
  };
  std::vector<Found> found;
  for (Button* b : world.findObjectsOfType<Button>()) {
    if (!b->isActiveAndEnabled() || !b->isInteractable()) continue;
    if (inside && !within(&b->object(), *inside)) continue;
    const Rect r = ScreenRect(*b);
    if (r.width < 1 || r.height < 1) continue;
    // A row of a scroll list is reachable where the list is, also while scrolled out of sight:
    // choosing it scrolls it into view.
    if (const ScrollRect* list = scrollListOf(*b)) {
      if (listReachable(*list, events, screen)) found.push_back({b, r});
      continue;
    }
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

void ButtonFocus::choose(Button* b) {
  chosen_ = b;
  if (b)
    if (ScrollRect* list = scrollListOf(*b))
      if (const RectTransform* r = b->object().getComponent<RectTransform>()) list->scrollIntoView(*r);
  if (b) {
    lastCentre_ = centre(ScreenRect(*b));
    hadCentre_ = true;
  }
}

Button* ButtonFocus::First(const std::vector<Button*>& reachable, const std::vector<const Button*>& notFirst) {
  for (Button* b : reachable)
    if (!listed(notFirst, b)) return b;
  return reachable.empty() ? nullptr : reachable.front();
}

bool ButtonFocus::move(World& world, Vec2 direction, const Object* inside) {
  Button* from = chosen_.get();
  if (!from) return false;
  const Vec2 c = centre(ScreenRect(*from));
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : Reachable(world, inside)) {
    if (b == from) continue;
    const Vec2 p = centre(ScreenRect(*b));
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
  if (best) {
    choose(best);
    provisional_ = false;
  }
  return best != nullptr;
}

void ButtonFocus::step(World& world, int by, const Object* inside) {
  const std::vector<Button*> reachable = Reachable(world, inside);
  if (reachable.empty()) return;
  const auto n = static_cast<long>(reachable.size());
  const auto it = std::find(reachable.begin(), reachable.end(), chosen_.get());
  long i = it == reachable.end() ? (by > 0 ? -1 : 0) : it - reachable.begin();
  i = ((i + by) % n + n) % n;
  choose(reachable[static_cast<std::size_t>(i)]);
  provisional_ = false;
}

bool ButtonFocus::click() {
  Button* b = chosen_.get();
  if (!b || !b->isInteractable()) return false;
  b->onClick.invoke();
  return true;
}

void ButtonFocus::follow(World& world, const Object* inside, const std::vector<const Button*>& notFirst) {
  const std::vector<Button*> reachable = Reachable(world, inside);
  Button* b = chosen_.get();
  const bool onlyClosers =
      std::all_of(reachable.begin(), reachable.end(), [&](const Button* r) { return listed(notFirst, r); });
  // Another popup took the keys (one question after another): it opens on its first choice.
  const bool newPanel = inside && inside != panel_.get();
  if (reachable.empty()) return;         // nothing reachable (a panel still on its way in): the choice waits
  panel_ = const_cast<Object*>(inside);  // only to know it again; never written through
  if (newPanel) {
    choose(First(reachable, notFirst));
    provisional_ = onlyClosers;
    return;
  }
  if (std::find(reachable.begin(), reachable.end(), b) != reachable.end()) {
    // A panel whose close button came in first: its first choice once the rest has arrived.
    if (provisional_ && !onlyClosers) {
      provisional_ = false;
      choose(First(reachable, notFirst));
      return;
    }
    lastCentre_ = centre(ScreenRect(*b));
    hadCentre_ = true;
    return;
  }
  if ((b && b->isActiveAndEnabled()) || !hadCentre_) {
    // Still there but covered, or outside the panel that takes the keys: a panel came up.
    choose(First(reachable, notFirst));
    provisional_ = onlyClosers;
    return;
  }
  // It went away with its panel: the nearest to where it was.
  Button* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Button* r : reachable) {
    const Vec2 d = centre(ScreenRect(*r)) - lastCentre_;
    if (const float dist = d.x * d.x + d.y * d.y; dist < best) {
      best = dist;
      nearest = r;
    }
  }
  choose(nearest);
}

}  // namespace vrinko::game
