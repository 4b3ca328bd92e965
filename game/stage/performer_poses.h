#pragma once
// The poses a performer's picture player can show, with the sprite renderer each is shown on: the
// frame keys of both loops for a frame-key player, the sprite keys of every state's clip for an
// animator. A performer has them rasterised when it comes on stage, so no frame that shows a
// pose for the first time pays for rasterising it.
#include <memory>
#include <vector>

namespace vrinko {
class Animator;
class Sprite;
class SpriteRenderer;
}  // namespace vrinko

namespace vrinko::game {

class AnimationTest;

struct PerformerPose {
  SpriteRenderer* shownOn = nullptr;
  std::shared_ptr<Sprite> sprite;
};

// Each (renderer, sprite) pair once, in the order the players list them.
std::vector<PerformerPose> performerPoses(AnimationTest* frameKeys, Animator* animator);

}  // namespace vrinko::game
