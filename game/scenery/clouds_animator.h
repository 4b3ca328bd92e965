#pragma once
// CloudsAnimator: clouds drifting across the sky. Each cloud (a sprite on this object or below
// it) gets a random size and speed once; every frame it drifts along its own x axis, and once past
// the exit line it starts again from the reset point, keeping its speed.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Sprite;
class SpriteRenderer;
}  // namespace vrinko

namespace vrinko::game {

class CloudsAnimator : public Component {
 public:
  bool replaceSprite = true;
  std::shared_ptr<Sprite> cloudSprite;
  Handle<Object> start_, end;  // the reset point and the exit line ("start" in the scene)
  Vec2 speedRange{0.5f, 1.0f};  // units per second
  Vec2 sizeRange{1, 1};         // scale factors
  std::vector<Handle<SpriteRenderer>> clouds;
  std::vector<float> randSpeeds;

  void start() override;
  void lateUpdate() override;
  static void describe(TypeBuilder<CloudsAnimator>& b);
};

}  // namespace vrinko::game
