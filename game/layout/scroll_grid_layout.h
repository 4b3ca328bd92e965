#pragma once
// ScrollGridLayout: pages through same-sized panels with a left and a right button. A move slides
// the page on screen out by maxBound towards the move's side and the next page (wrapping round at
// both ends) in from the other side, over animDuration. A click during a slide starts new slides
// from where the pages are; the running ones are left to finish.
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/easing.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Button;
class RectTransform;
}  // namespace vrinko

namespace vrinko::game {

class ScrollGridLayout : public Component {
 public:
  std::vector<Handle<RectTransform>> layouts;
  Handle<Button> left, right;
  bool vertical = false;
  float maxBound = 650;
  float animDuration = 0.5f;
  Ease ease = Ease::Default;
  int currentIndex = 0;

  // dir -1 pages backwards, +1 forwards.
  void Move(int dir);

  void awake() override;
  void onDestroy() override;
  static void describe(TypeBuilder<ScrollGridLayout>& b);

 private:
  float clampBound(float v) const;
  void slide(RectTransform& page, bool lowOffset, Vec2 from, Vec2 to);
};

}  // namespace vrinko::game
