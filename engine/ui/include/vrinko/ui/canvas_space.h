#pragma once
// Conversions between the screen, a canvas rectangle's local space and the world.
#include "vrinko/core/math.h"

namespace vrinko {

class Camera;
class Canvas;
class RectTransform;

// The screen point (pixels, origin top left) as a point of the rectangle's local space (canvas
// units, y up, relative to its pivot). The camera is the press event's camera (none for
// overlay canvases, which need none). False when the rectangle is degenerate.
bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* camera, Vec2& local);
// The rectangle's local point in interface world space.
Vec3 rectLocalToWorld(const RectTransform& rect, Vec2 local);

// A world point (seen by the main camera) as a point on the canvas, in the canvas's world space:
// project it to the screen, take the canvas-local point, return the canvas transform's world
// position of (local x, local y, 0).
Vec3 worldToCanvasPoint(const Canvas& canvas, Vec3 worldPosition);

}  // namespace vrinko
