#pragma once
// The layout pass: fits the root canvases to the screen, applies grid layouts and reconciles
// every RectTransform with its Transform, parents before children. The event system runs it
// before dispatching pointer events, and the renderer before drawing (ui registers it).
#include "vrinko/core/math.h"

namespace vrinko {
class Object;
class World;
void layoutAllCanvases(World& world, Vec2i screen);
// Lays out an object and its active children as the pass will once the object is shown, even
// while it is hidden (a popup whose pictures are asked for ahead). False when it is not part of
// a canvas.
bool layoutHidden(Object& root, Vec2i screen);
}  // namespace vrinko
