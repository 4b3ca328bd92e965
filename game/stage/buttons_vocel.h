#pragma once
// ButtonsVocel: the control overlay of one slot (mute, only-me, close). The overlay manager
// binds it to the stage's slot number index before the first frame.
#include <functional>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Button;
class Image;
}  // namespace vrinko

namespace vrinko::game {

class Vocel;

class ButtonsVocel : public Component {
 public:
  int index = 0;
  Handle<Object> root;
  Handle<Vocel> vocel;
  Handle<Button> b_Mute, b_OnlyMute, b_Close;
  Handle<Image> Mute, OnlyMe;
  Handle<Object> Outline;  // shown exactly in horror mode

  void Init(std::function<void(ButtonsVocel*)> OnFocusClicked, std::function<void()> OnMuteClicked);
  bool activeSelf() const;
  void SetActive(bool active);
  void SetFocus(bool v, bool muteOnLoseFocus);
  Vocel* GetVocel() const;
  bool GetIsMuted() const;

  void onEnable() override;
  static void describe(TypeBuilder<ButtonsVocel>& b);
};

}  // namespace vrinko::game
