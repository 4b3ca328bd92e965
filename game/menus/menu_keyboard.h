#pragma once
// MenuKeyboard: the menu screens without a pointer (the stage has its own keyboard play).
//
// The choice moves among the buttons a click could reach right now: active, interactable, on
// the screen, and the top-most thing at their own centre, so the buttons of a screen that is
// hidden or covered by a panel are never chosen, and a panel that comes up (the data consent,
// a recorder popup, the soundboard's popup) is what the keys move over. It is shown by the same
// frame the stage's keyboard play draws, only once a key has been used.
//
//   Left / Right / Up / Down  the nearest reachable button that way
//   Tab / Shift+Tab           the next / previous button in reading order (round again)
//                             (the first key only shows the frame, on the screen's start)
//   Return, Space             click the chosen button
//   Escape                    close the popup that is up (a recorder popup, the soundboard's
//                             popup, an ad) if it has a way out, else click the first
//                             reachable of the screen's back buttons
//
// While a popup is up (a KeyModal panel) the keys act on it alone: the choice stays among its
// buttons and Escape never reaches the screen's back buttons behind it. A panel that comes up
// opens on its first button that is not a back button.
//
// When two screens are up at once (a kept screen before it hides), the one shown last answers.
#include <vector>

#include "game/common/button_focus.h"
#include "game/common/focus_frame.h"
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/platform/raw_input.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Button;
}  // namespace vrinko

namespace vrinko::game {

class MenuKeyboard : public Component {
 public:
  Color focusColor{1, 0.85f, 0.1f, 1};
  std::vector<Handle<Button>> back;  // Escape's buttons, first reachable first
  // Where the choice starts when the first key is pressed: the first reachable button at or
  // under it (the stage list, the pads); else the first that is not a back button.
  Handle<Object> start;

  // One key, as the frame's input delivers it.
  void Press(Key key);
  // The buttons a click could reach now, in reading order (top to bottom, left to right).
  std::vector<Button*> Reachable() const;
  Button* Chosen() const { return choice_.chosen(); }
  bool FocusShown() const { return focusShown_; }

  void awake() override;
  void onEnable() override;
  void update() override;
  void lateUpdate() override;

  static void describe(TypeBuilder<MenuKeyboard>& b);

 private:
  bool escape();
  Button* firstChoice(const std::vector<Button*>& reachable) const;
  const Object* keysPanel() const;  // the popup that takes the keys now, or none
  std::vector<const Button*> backButtons() const;

  FocusFrame focus_;
  ButtonFocus choice_;
  bool focusShown_ = false;
};

}  // namespace vrinko::game
