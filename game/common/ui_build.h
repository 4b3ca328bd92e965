#pragma once
// Interface pieces built in code (the focus frame, the controls card): a rect transform with
// its anchors and size in one call.
#include "vrinko/core/object.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

inline RectTransform* addRect(Object* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 size) {
  auto* r = o->addComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->sizeDelta = size;
  return r;
}

}  // namespace vrinko::game
