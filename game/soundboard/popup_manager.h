#pragma once
// PopupManager: the small panel with mute, solo and remove that opens next to a pressed button
// of the soundboard, with an arrow pointing at it.
//
// The popup's place comes from the button's grid index (rows of 5, buttons 270 units apart):
// below the button on the top three rows, above it on the bottom row; on the outer columns the
// panel is pulled inwards by half a button and its arrow moved outwards by the same amount, so
// the arrow still points at the button. The mute and solo pictures light up (their gradient
// effect) while pressing them would change something: mute while the button sounds, solo while
// another button is still heard.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Image;
}  // namespace vrinko

namespace vrinko::game {

class MusicSlot;
class SoundboardManager;

class PopupManager : public Component {
 public:

  Handle<SoundboardManager> soundboardManager;  // taken from the same object
  Handle<Object> Popup;                         // its animator has "Appear" and "Hide"
  Handle<Image> MuteIcon, FocusIcon, RemoveIcon;
  Handle<Object> ArrowUp, ArrowDown;
  // The lit "on" look of the mute and solo buttons, shown while the button is muted or soloed.
  Handle<Object> MuteOn, FocusOn;

  // The arrows stand on the popup's top and bottom edges.
  static constexpr float kArrowY = 107.93f;

  void ShowPopup(int Pos, Vec2 offset);
  void HidePopup();
  void Mute_Unmute_Current();
  void Focus_UnFocus_Current();
  void Remove_Current();
  void MuteAppearance();
  void FocusAppearance();
  float GetX(int Pos);
  float GetY(int Pos);
  // Shown: the popup's horizontal scale is above 0.
  bool IsShown() const;
  // Shown and not on its way out (its "Hide" clip still running).
  bool IsOpen() const;

  void start() override;

  static void describe(TypeBuilder<PopupManager>& b);

 private:
  // The button the popup's buttons act on: the current one, while the popup is open on it in play.
  MusicSlot* actedOn() const;
  static void setEffect(const Handle<Image>& icon, bool on);
  bool open_ = false;  // shown by ShowPopup and not hidden since
};

}  // namespace vrinko::game
