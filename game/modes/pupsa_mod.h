#pragma once
// PupsaMod: the Pupsa stage's dressing: the background picture and the colour of the square
// behind the slot row, deep blue in horror, pale mint in cute.
#include <memory>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Sprite;
class SpriteRenderer;
}  // namespace vrinko

namespace vrinko::game {

class PupsaMod : public Component {
 public:
  Handle<SpriteRenderer> Background;
  std::shared_ptr<Sprite> happy_bg, horror_bg;
  Handle<SpriteRenderer> Square;

  void Horror(bool b);

  static void describe(TypeBuilder<PupsaMod>& b);
};

}  // namespace vrinko::game
