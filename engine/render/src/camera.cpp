#include "vrinko/render/camera.h"

#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/renderer.h"

namespace vrinko {

Vec2i currentScreenSize() {
  if (World* w = World::current())
    if (auto* r = w->services().get<Renderer>()) return r->screenSize();
  return {1920, 1080};
}

Camera* Camera::main() {
  World* w = World::current();
  return w ? main(*w) : nullptr;
}

Camera* Camera::main(const World& w) {
  Camera* first = nullptr;
  for (Camera* c : w.findObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->object().compareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Vec2 Camera::screenSize() const {
  const Vec2i s = currentScreenSize();
  return {static_cast<float>(s.x), static_cast<float>(s.y)};
}

float Camera::aspect() const {
  const Vec2 s = screenSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

float Camera::unitsPerPixel() const {
  const Vec2 s = screenSize();
  return s.y > 0 ? 2.0f * orthographicSize / s.y : 0.0f;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  const Vec3 c = transform().position();
  const Vec2 s = screenSize();
  const float h = 2.0f * orthographicSize, w = h * aspect();
  // Code may still set a size of 0: everything is then at the centre of the screen.
  if (!(h > 0) || !(w > 0)) return {0.5f * s.x, 0.5f * s.y, world.z - c.z};
  return {((world.x - c.x) / w + 0.5f) * s.x, (0.5f - (world.y - c.y) / h) * s.y, world.z - c.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
  const Vec3 c = transform().position();
  const Vec2 s = screenSize();
  if (!(s.x > 0 && s.y > 0)) return c;
  const float h = 2.0f * orthographicSize, w = h * aspect();
  return {c.x + (screen.x / s.x - 0.5f) * w, c.y + (0.5f - screen.y / s.y) * h, c.z + screen.z};
}

void Camera::describe(TypeBuilder<Camera>& b) {
  // A view of no height (or a negative one) maps every world point to one line of the screen and
  // divides by zero on the way back: a scene that asks for one is refused where it says so.
  b.property<float>(
      "orthographicSize",
      [](Camera& c, const float& v) {
        if (!(v > 0)) throw FieldError("a size above 0");
        c.orthographicSize = v;
      },
      [](const Camera& c) { return c.orthographicSize; });
  b.field("backgroundColor", &Camera::backgroundColor);
  b.field("depth", &Camera::depth);
}
VRINKO_COMPONENT(Camera)

}  // namespace vrinko
