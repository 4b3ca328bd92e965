#pragma once
// OriginalMode: the Original stage's dressing. The clock calls Horror(b) on every switch, after
// the interface has turned and before slots and icons hear of it: the stage background shows the
// horror or the happy picture.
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

class OriginalMode : public Component {
 public:
  Handle<SpriteRenderer> Background;
  std::shared_ptr<Sprite> happy_bg, horror_bg;

  void Horror(bool b);

  static void describe(TypeBuilder<OriginalMode>& b);
};

}  // namespace vrinko::game
