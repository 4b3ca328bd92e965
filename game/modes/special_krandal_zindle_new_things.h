#pragma once
// SpecialKrandalZindleNewThings: a dancer with a crowd. While the performer is on stage a crowd
// (a sprite object at the scene root) rises from below, bobs and jitters under it, and sinks
// away when the performer leaves; SwayDance, bound to the dancer's animation events, squashes
// the dancer and tilts it left and right in turn.
#include <memory>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/core/routine.h"
#include "vrinko/core/template.h"
#include "vrinko/tween/tween.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class Character;

class SpecialKrandalZindleNewThings : public Component {
 public:
  Handle<Character> character;
  std::shared_ptr<ObjectTemplate> crowdSpriteTemplate;
  Vec3TweenSettings scaleAnimSettings;
  TweenSettings crowdAnimSettings;
  Vec3 originalScale{1, 1, 1};
  TweenHandle shakeCrowdTween;
  bool swayFlip = false;
  Handle<Object> crowdSprite;

  void SwayDance();
  void OnDown();

  void awake() override;
  void onEnable() override;
  void onDestroy() override;
  static void describe(TypeBuilder<SpecialKrandalZindleNewThings>& b);

 private:
  void crowdDance();
  void setCrowdLocalY(float y);
  Routine crowdTilt();
};

}  // namespace vrinko::game
