#pragma once
// ButtonFocus: the choice among the buttons a click could reach right now, for a player without
// a pointer. Shared by the menus' keyboard and by the stage's panels and popups, so every screen
// moves, steps and clicks the same way.
//
// Reachable: active, interactable, on the screen and the top-most thing at their own centre, so
// the buttons of a screen that is hidden or covered by a panel are never chosen. With a panel
// given, only the buttons inside it.
#include <vector>

#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"

namespace vrinko {
class Button;
class Object;
class World;
}  // namespace vrinko

namespace vrinko::game {

class ButtonFocus {
 public:
  // The buttons a click could reach now, in reading order (top to bottom, left to right).
  static std::vector<Button*> Reachable(World& world, const Object* within = nullptr);
  // A button's place on the screen (pixels, origin top left).
  static Rect ScreenRect(const Button& b);

  Button* chosen() const { return chosen_.get(); }
  void choose(Button* b);
  // The nearest reachable button that way (screen pixels grow downwards); false when none.
  bool move(World& world, Vec2 direction, const Object* within = nullptr);
  // The next (+1) or previous (-1) button in reading order, round again at the ends.
  void step(World& world, int by, const Object* within = nullptr);
  // Clicks the chosen button, as the mouse would; false when there is none to click.
  bool click();
  // After a frame's changes: a choice that is no longer reachable moves. When the chosen button
  // was covered by a panel that came up, the choice goes to the panel's first button that is
  // not one of `notFirst` (its close button): a panel opens on its first choice. When it went
  // away (its panel closed), to the reachable button nearest to where it was. A panel whose
  // close button arrives before the rest (it grows in) is given its first choice when the rest
  // comes, unless the player has moved meanwhile.
  void follow(World& world, const Object* within = nullptr, const std::vector<const Button*>& notFirst = {});
  // The first reachable button in reading order that is not one of `notFirst`.
  static Button* First(const std::vector<Button*>& reachable, const std::vector<const Button*>& notFirst);

 private:
  Handle<Button> chosen_;
  Handle<Object> panel_;  // the panel the keys were on at the last follow
  Vec2 lastCentre_;
  bool hadCentre_ = false;
  bool provisional_ = false;  // on a close button only because the rest of its panel had not come
};

}  // namespace vrinko::game
