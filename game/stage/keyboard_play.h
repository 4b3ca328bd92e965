#pragma once
// KeyboardPlay: the stage without a pointer, for players without a mouse and for accessibility.
//
// The choice moves along one of two rows, the icon tray and the slot row, and is shown by a
// frame drawn over the chosen icon or slot (only once a key has been used: a mouse player never
// sees it). Every action goes through the same code the pointer uses: placing publishes the
// icon's performer template and lets the slot take it, as a drop does; the overlay's mute and
// only-me are its own buttons' clicks. A game controller's buttons arrive as the same keys.
//
//   Left / Right       the previous / next icon or slot
//   Up / Down, Tab     to the slot row / to the tray (Tab: the other row)
//   Return, Space      on an icon: take it (the first free slot is chosen next); on a free slot
//                      with an icon taken: place it; on a singing slot: its overlay (again:
//                      dismiss, as a second tap)
//   M, O, Delete       mute, only-me, dismiss the chosen slot's performer
//   R                  the record button
//   S                  the settings panel
//   Escape             close the topmost thing: the controls card, a popup that has a close or
//                      cancel button, the settings panel, a slot's overlay, then the icon in hand
//   F1, ?              the controls card (it has a close button; Return closes it too)
//
// While a popup is up (a recorder popup, an ad: a KeyModal panel) or the settings panel is
// open, the keys act on it alone: arrows and Tab / Shift+Tab move the frame over its buttons,
// Return or Space clicks, Escape closes it where it has a way out. The stage behind it never
// takes a key meant for it.
#include <string>
#include <vector>

#include "game/common/button_focus.h"
#include "game/common/focus_frame.h"
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/input/input.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class RectTransform;
class Image;
class Button;
}  // namespace vrinko

namespace vrinko::game {

class DargDropUI;
class Vocel;
class UiManager;

class KeyboardPlay : public Component {
 public:
  enum class Row { Tray, Stage };

  Color focusColor{1, 0.85f, 0.1f, 1};
  Handle<UiManager> uiManager;  // the settings panel's owner; found through the clock when empty

  Row row = Row::Tray;
  int iconIndex = 0;
  int slotIndex = 0;
  Handle<DargDropUI> inHand;  // the icon taken, waiting for a slot
  bool focusShown = false;    // a key has been used since the last pointer press

  // One key, as the frame's input delivers it.
  void Press(Key key);
  // Closes the topmost panel or overlay; false when nothing was open.
  bool CloseTopmost();
  void ShowControlsCard(bool show);
  bool ControlsCardShown() const;
  // The chosen button of the popup or panel that has the keys; none on the stage.
  Button* ChosenPanelButton() const { return panelChoice_.chosen(); }

  // The icons of the tray in hierarchy order, and the chosen icon and slot.
  std::vector<DargDropUI*> Icons() const;
  DargDropUI* ChosenIcon() const;
  Vocel* ChosenSlot() const;
  // Where the focus frame is drawn (screen pixels, origin top left); empty when hidden.
  Rect FocusRect() const;

  // The text of the controls card.
  static std::string ControlsText();

  void awake() override;
  void update() override;
  void lateUpdate() override;

  static void describe(TypeBuilder<KeyboardPlay>& b);

 private:
  void move(int step);
  void activate();
  void takeIcon(DargDropUI* icon);
  void placeOn(Vocel* slot);
  void clickOverlayButton(bool mute);
  void dismissChosen();
  void toggleSettings();
  bool settingsShown() const;
  UiManager* theme() const;
  const std::vector<Handle<Vocel>>& slots() const;
  int slotCount() const;
  void chooseFreeSlot();
  void buildInterface();
  void pressOnPanel(Key key, const Object& panel);
  void pressRecord();
  // The panel that takes the keys now: a popup, else the settings panel; none on the stage.
  const Object* keysPanel() const;
  std::vector<const Button*> panelClosers() const;

  FocusFrame focus_;
  ButtonFocus panelChoice_;
  Handle<Object> card_;
  Handle<Button> cardClose_;
  Rect focusRect_;
};

}  // namespace vrinko::game
