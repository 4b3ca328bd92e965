#pragma once
// AspectRatio: scales a grid view to the screen: 0.78 on wide phones (aspect 2.1 and more), 0.95
// on near-square screens (1.45 and less), 0.91 between. It follows the window when it changes
// shape, which gives the scale a start at that size would have given.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class AspectRatio : public Component {
 public:
  Handle<Object> GridViewParent;

  // The grid scale for a screen of this aspect (width / height).
  static float ScaleFor(float aspect);
  void Apply(float aspect);

  void awake() override;
  void update() override;
  static void describe(TypeBuilder<AspectRatio>& b);

 private:
  float appliedFor_ = 0;
};

}  // namespace vrinko::game
