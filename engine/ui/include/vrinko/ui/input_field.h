#pragma once
// A one-line text input. A click (or activateInputField) focuses it; while focused it takes
// the frame's typed text and keys (platform text input or Input::injectText) so nothing else
// reads them, Backspace deletes, Return ends the edit and submits (onSubmit), Escape ends it
// without submitting. Keys of the frame in which it was focused are not its own: the Return
// that opened its popup does not submit it. characterLimit counts 16-bit text units (a
// character outside the basic plane counts two), 0 = no limit.
#include <cstdint>
#include <string>

#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/ui/pointer_events.h"
#include "vrinko/ui/graphic.h"

namespace vrinko {

template <class T>
class TypeBuilder;

class InputField : public Component, public IPointerClickHandler {
 public:
  std::string text;
  int characterLimit = 0;
  bool interactable = true;
  Handle<Text> textComponent;
  Handle<Graphic> placeholder;
  Color caretColor{0.2f, 0.2f, 0.2f, 1.0f};
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;
  Event<std::string> onSubmit;  // Return ended the edit

  bool isFocused() const { return focused_; }
  void activateInputField();
  void deactivateInputField();
  void setText(const std::string& t);
  // Length in 16-bit text units.
  static int utf16Length(const std::string& utf8);
  // Visible caret (blinks twice a second while focused).
  bool caretVisible() const;

  void awake() override;
  void update() override;
  void onDisable() override;
  void onPointerClick(const PointerEventData& e) override;

  static void describe(TypeBuilder<InputField>& b);

 private:
  void refresh();
  bool focused_ = false;
  double focusTime_ = 0;
  std::uint64_t focusFrame_ = 0;
};

}  // namespace vrinko
