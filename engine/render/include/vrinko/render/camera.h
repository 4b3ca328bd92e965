#pragma once
// The orthographic camera. Screen points are pixels with the origin at the top left of the
// screen and y growing downwards; world points have y growing upwards.
#include "vrinko/core/component.h"
#include "vrinko/core/math.h"

namespace vrinko {

template <class T>
class TypeBuilder;
class World;

class Camera : public Component {
 public:
  // Half the height of the view, in world units.
  float orthographicSize = 5.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Cameras draw in increasing depth; the main camera is the one that clears the screen.
  float depth = -1.0f;

  // The main camera: the first enabled camera tagged "MainCamera", else the first enabled one.
  static Camera* main();
  // The main camera of the given world (main() asks the current one).
  static Camera* main(const World& w);

  // Screen width / height (the renderer's screen, 1920x1080 when no renderer is installed).
  float aspect() const;
  Vec2 screenSize() const;
  // x, y in screen pixels; z is the distance in front of the camera.
  Vec3 worldToScreenPoint(Vec3 world) const;
  // z of the result is the camera's z plus the given z.
  Vec3 screenToWorldPoint(Vec3 screen) const;
  // World units per screen pixel.
  float unitsPerPixel() const;

  static void describe(TypeBuilder<Camera>& b);
};

// The screen size of the current world's renderer (1920x1080 when there is none).
Vec2i currentScreenSize();

}  // namespace vrinko
