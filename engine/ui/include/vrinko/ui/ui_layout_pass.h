#pragma once
// The layout pass: fits the root canvases to the screen, applies grid layouts and reconciles
// every RectTransform with its Transform, parents before children. The event system runs it
// before dispatching pointer events, and the renderer before drawing (ui registers it).
#include "vrinko/core/math.h"

namespace vrinko {
class World;
void layoutAllCanvases(World& world, Vec2i screen);
}  // namespace vrinko
