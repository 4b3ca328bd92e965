#pragma once
// The frame a keyboard or controller player sees round the thing they have chosen: four bars
// on a canvas of its own, above the screen's interface and below a loading cover. The stage's
// keyboard play and the menus' keyboard share it, so a player sees one kind of frame everywhere.
#include <string>

#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"

namespace vrinko {
class Object;
class RectTransform;
}  // namespace vrinko

namespace vrinko::game {

class FocusFrame {
 public:
  // Builds the frame's canvas as a child of `owner` (hidden until placed). The canvas is
  // returned so the owner may put more on it.
  Object* build(Object& owner, const std::string& name, Color color);
  // Puts the frame in front of what the owner has since put on its canvas (a card of its own
  // whose close button the frame must show on).
  void bringToFront();
  // Shows the frame round a box of screen pixels (origin top left); an empty box hides it.
  void place(Rect screen);
  Object* canvas() const { return canvas_.get(); }

 private:
  Handle<Object> canvas_;
  Handle<RectTransform> frame_;
};

}  // namespace vrinko::game
