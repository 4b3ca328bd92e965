/*
 * A click ends up in Move, which takes the outgoing page from currentIndex, steps and wraps the
 * index, then animates the page offsets through slide. The outgoing page starts from whatever
 * offsets it has at that moment, while the incoming one is first placed at the far bound. The
 * button listeners capture this component, so they are removed by owner when it is destroyed.
 */
#include "game/layout/scroll_grid_layout.h"

#include <algorithm>

#include "vrinko/core/easing_names.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/tween/tween.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

void ScrollGridLayout::awake() {
  if (Button* l = left.get()) l->onClick.add([this] { Move(-1); }, this);
  if (Button* r = right.get()) r->onClick.add([this] { Move(+1); }, this);
}

void ScrollGridLayout::onDestroy() {
  if (Button* l = left.get()) l->onClick.removeOwner(this);
  if (Button* r = right.get()) r->onClick.removeOwner(this);
}

// std::clamp needs maxBound to be zero or more. A page caught at 300 and moved by +650 would reach
// 950, so it stops at 650.
float ScrollGridLayout::clampBound(float v) const { return std::clamp(v, -maxBound, maxBound); }

void ScrollGridLayout::slide(RectTransform& page, bool lowOffset, Vec2 from, Vec2 to) {
  // The tween runs on after this call, so it holds a handle and skips the write once the page is
  // gone.
  Handle<RectTransform> h(&page);
  Tween::value(page.object(), from, to, animDuration, [h, lowOffset](Vec2 v) {
    if (RectTransform* r = h.get()) {
      if (lowOffset) r->setOffsetMin(v);
      else r->setOffsetMax(v);
    }
  }).setEase(ease);
}

void ScrollGridLayout::Move(int dir) {
  const int count = static_cast<int>(layouts.size());
  if (count == 0) {
    Log::error(str("ScrollGridLayout on '", object().path(), "': no pages"));
    return;
  }
  // A single page would have to leave and come in at once: it stays where it is.
  if (count == 1) return;
  // Only this lookup is clamped; an index set out of range elsewhere is brought back by the wrap
  // below.
  RectTransform* out = layouts[static_cast<std::size_t>(std::clamp(currentIndex, 0, count - 1))].get();
  currentIndex += dir;
  // With three pages, +1 from index 2 gives 3 and wraps to 0, and -1 from 0 wraps to 2.
  if (currentIndex < 0) currentIndex = count - 1;
  if (currentIndex >= count) currentIndex = 0;
  RectTransform* in = layouts[static_cast<std::size_t>(currentIndex)].get();
  const float d = static_cast<float>(dir);

  if (out) {
    const Vec2 low = out->offsetMin();
    const Vec2 high = out->offsetMax();
    if (vertical) {
      const float y = clampBound(low.y + maxBound * d);
      slide(*out, true, low, {low.x, y});
      slide(*out, false, high, {high.x, y});
    } else {
      slide(*out, true, low, {clampBound(low.x + maxBound * d), low.y});
    }
  }
  if (in) {
    Vec2 low = in->offsetMin();
    Vec2 high = in->offsetMax();
    if (vertical) {
      // Forwards with maxBound 650, the page starts at -650 and goes to 0 while the old one heads
      // for +650.
      low.y = high.y = -maxBound * d;
      in->setOffsetMin(low);
      in->setOffsetMax(high);
      slide(*in, true, low, {low.x, 0});
      slide(*in, false, high, {high.x, 0});
    } else {
      low.x = -maxBound * d;
      in->setOffsetMin(low);
      slide(*in, true, low, {0, low.y});
    }
    // Switched on only after it was placed, so it does not show at its old offsets first. The
    // outgoing page stays active.
    in->object().setActive(true);
  }
}

void ScrollGridLayout::describe(TypeBuilder<ScrollGridLayout>& b) {
  b.field("layouts", &ScrollGridLayout::layouts);
  b.field("left", &ScrollGridLayout::left);
  b.field("right", &ScrollGridLayout::right);
  b.field("vertical", &ScrollGridLayout::vertical);
  b.field("maxBound", &ScrollGridLayout::maxBound);
  b.field("animDuration", &ScrollGridLayout::animDuration);
  b.field("ease", &ScrollGridLayout::ease);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Move", &ScrollGridLayout::Move);
}

}  // namespace vrinko::game

using vrinko::game::ScrollGridLayout;
VRINKO_COMPONENT(ScrollGridLayout)
