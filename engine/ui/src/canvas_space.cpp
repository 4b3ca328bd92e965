/*
 * Converts points between the screen, a rectangle's local space and the world through the object
 * Transforms. A scene point goes through the main camera to pixels, then into canvas units and
 * back out to interface world space.
 */
#include "vrinko/ui/canvas_space.h"

#include "vrinko/core/object.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko {

bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* /*camera*/, Vec2& local) {
  // Canvases cover the screen in both render modes here, so the camera changes nothing.
  const Vec3 s = rect.transform().lossyScale();
  // A zero scale has no inverse, so local is left untouched and the caller must check the result.
  if (s.x == 0 || s.y == 0) return false;
  local = rect.transform().inverseTransformPoint(screenToUiWorld(screen)).xy();
  return true;
}

Vec3 rectLocalToWorld(const RectTransform& rect, Vec2 local) { return rect.transform().transformPoint({local.x, local.y, 0}); }

Vec3 worldToCanvasPoint(const Canvas& canvas, Vec3 worldPosition) {
  Camera* cam = Camera::main();
  // Without a main camera the position is taken as screen pixels already.
  const Vec3 screen = cam ? cam->worldToScreenPoint(worldPosition) : worldPosition;
  const RectTransform* rt = canvas.rectTransform();
  if (!rt) return canvas.transform().position();
  Vec2 local;
  screenPointToLocalPointInRectangle(*rt, screen.xy(), canvas.eventCamera(), local);
  return canvas.transform().transformPoint({local.x, local.y, 0});
}

}  // namespace vrinko
