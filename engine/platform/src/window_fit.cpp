// Fitting a window to the usable area of its display (no platform calls: testable as it is).
#include <algorithm>
#include <cmath>

#include "vrinko/platform/window.h"

namespace vrinko {

WindowPlacement fitWindow(const WindowPlacement& wanted, const ScreenArea& usable, const ScreenArea& frame,
                          bool remembered, Vec2i minimum) {
  WindowPlacement out = wanted;
  // The drawing area may use what the frame leaves of the usable area.
  const int roomW = std::max(1, usable.width - frame.x - frame.width);
  const int roomH = std::max(1, usable.height - frame.y - frame.height);
  double w = std::max(1, wanted.width), h = std::max(1, wanted.height);
  if (!remembered) {
    const double s = std::min({1.0, 0.9 * roomW / w, 0.9 * roomH / h});
    w *= s;
    h *= s;
  }
  out.width = std::clamp(static_cast<int>(std::lround(w)), std::min(minimum.x, roomW), roomW);
  out.height = std::clamp(static_cast<int>(std::lround(h)), std::min(minimum.y, roomH), roomH);
  const int left = usable.x + frame.x, top = usable.y + frame.y;
  const int right = left + roomW - out.width, bottom = top + roomH - out.height;
  if (wanted.hasPosition) {
    out.x = std::clamp(wanted.x, left, right);
    out.y = std::clamp(wanted.y, top, bottom);
  } else {
    out.x = left + (roomW - out.width) / 2;
    out.y = top + (roomH - out.height) / 2;
  }
  out.hasPosition = true;
  return out;
}

}  // namespace vrinko
