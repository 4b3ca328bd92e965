#pragma once
// SpecialPhaseVocel: a slot drawn by two sprites (idle, selected) instead of its animator's
// pictures, which rises into place from appearDist below (or comes down from above, upsideDown)
// each time it plays an appear state.
#include <memory>
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Sprite;
class SpriteRenderer;
}  // namespace vrinko

namespace vrinko::game {

class Vocel;

class SpecialPhaseVocel : public Component {
 public:
  std::shared_ptr<Sprite> idleSprite, selectedSprite;
  float appearDist = 10;
  float appearSpeed = 10;  // 1 / seconds of the rise
  bool upsideDown = false;
  Handle<Vocel> vocel;
  Handle<SpriteRenderer> spriteRenderer;
  RoutineHandle appCor;
  Vec3 originalPos;

  void OnAnimationPlayed(const std::string& animation);

  void awake() override;
  void onDestroy() override;
  static void describe(TypeBuilder<SpecialPhaseVocel>& b);

 private:
  void show(const std::shared_ptr<Sprite>& s);
  Routine rise();
};

}  // namespace vrinko::game
