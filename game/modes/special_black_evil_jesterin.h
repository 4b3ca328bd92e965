#pragma once
// SpecialBlackEvilJesterin: while its performer sings a loop, its picture flickers through random
// horror pictures, one every animationSpeedMultiplier x 0.02 s; any other play request stops it.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Sprite;
class SpriteRenderer;
}  // namespace vrinko

namespace vrinko::game {

class Character;

class SpecialBlackEvilJesterin : public Component {
 public:
  float animationSpeedMultiplier = 1;
  Handle<Character> character;
  Handle<SpriteRenderer> spriteRenderer;
  std::vector<std::shared_ptr<Sprite>> horrorSprites;
  RoutineHandle cor;

  void OnPlay(const std::string& anim);

  void awake() override;
  void onDestroy() override;
  static void describe(TypeBuilder<SpecialBlackEvilJesterin>& b);

 private:
  Routine randomPictures();
};

}  // namespace vrinko::game
