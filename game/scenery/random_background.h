#pragma once
// RandomBackground: a background that steps through its pictures in list order, one every
// flickerDuration seconds, for ever (the first after the first wait). Despite the name the order
// is the list's.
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

class RandomBackground : public Component {
 public:
  std::vector<std::shared_ptr<Sprite>> sprites;
  Handle<SpriteRenderer> img;  // the renderer on this object, taken when it first runs
  float flickerDuration = 0;

  void start() override;
  static void describe(TypeBuilder<RandomBackground>& b);

 private:
  Routine cycle();
};

}  // namespace vrinko::game
