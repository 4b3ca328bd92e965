/*
 * Holds a string, edits it from the keyboard while focused, and shows it through a Text, with a
 * placeholder when empty and unfocused. A click gives focus; update() then turns each frame's keys
 * into a new string and passes it to setText(), which trims it, refreshes the display and raises
 * onValueChanged. Return, Escape, a press elsewhere or disabling ends the edit through
 * deactivateInputField().
 */
#include "vrinko/ui/input_field.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/input/input.h"
#include "vrinko/ui/canvas.h"

namespace vrinko {

namespace {
// Length of the UTF-8 sequence starting with this byte.
int sequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  // A stray continuation byte or invalid lead counts as 1, so loops stepping by this length always
  // advance.
  return 1;
}
}  // namespace

int InputField::utf16Length(const std::string& s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size();) {
    const int len = sequenceLength(static_cast<unsigned char>(s[i]));
    n += len == 4 ? 2 : 1;  // outside the basic plane: a surrogate pair
    i += static_cast<std::size_t>(len);
  }
  return n;
}

void InputField::awake() {
  if (!textComponent) {
    for (Object* ch : object().children())
      if (auto* t = ch->getComponent<Text>(); t && t != placeholder.get()) { textComponent = t; break; }
  }
  refresh();
}

// The limit counts UTF-16 units and cuts between whole sequences: with limit 3, "ab" plus a
// four-byte character keeps "ab", since 2 + 2 > 3. Zero or less means no limit.
void InputField::setText(const std::string& t) {
  std::string kept;
  int units = 0;
  for (std::size_t i = 0; i < t.size();) {
    const auto len = static_cast<std::size_t>(sequenceLength(static_cast<unsigned char>(t[i])));
    const int u = len == 4 ? 2 : 1;
    if (characterLimit > 0 && units + u > characterLimit) break;
    kept += t.substr(i, len);
    units += u;
    i += len;
  }
  if (kept == text) { refresh(); return; }
  text = kept;
  refresh();
  onValueChanged.invoke(text);
}

void InputField::refresh() {
  if (Text* t = textComponent.get()) t->text = text;
  if (Graphic* p = placeholder.get()) p->setEnabled(text.empty() && !focused_);
}

void InputField::activateInputField() {
  if (focused_ || !interactable) return;
  focused_ = true;
  focusTime_ = world().time().realtimeSinceStartup;
  focusFrame_ = world().time().frameCount;
  refresh();
}

// Focus is cleared before onEndEdit runs, so a handler calling this again returns at once.
void InputField::deactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  refresh();
  onEndEdit.invoke(text);
}

bool InputField::caretVisible() const {
  if (!focused_) return false;
  const double t = world().time().realtimeSinceStartup - focusTime_;
  // Half a second on, half off: 0.3 s gives 0 (shown), 0.7 s gives 1 (hidden).
  return static_cast<long long>(t * 2.0) % 2 == 0;
}

void InputField::onPointerClick(const PointerEventData&) {
  if (interactable && groupStateOf(object()).interactable) activateInputField();
}

void InputField::onDisable() { deactivateInputField(); }

void InputField::update() {
  if (!focused_) return;
  Input* in = world().services().get<Input>();
  if (!in) return;
  // A press anywhere else ends the edit.
  if (in->pointerPressedThisFrame()) {
    auto* es = world().services().get<EventSystem>();
    if (!es || es->pointer().pointerPress != &object()) { deactivateInputField(); return; }
  }
  if (world().time().frameCount == focusFrame_) {
    in->takeKeys();  // the keys that focused it belong to what they did
    return;
  }
  // Sampled before takeKeys() but acted on after setText(), so handlers see this frame's typing.
  const bool submit = in->keyPressed(Key::Return);
  const bool leave = in->keyPressed(Key::Escape);
  std::string next = text;
  if (in->keyPressed(Key::Backspace) && !next.empty()) {
    // Steps back over continuation bytes (10xxxxxx) so the whole character goes, not just its last
    // byte.
    std::size_t i = next.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(next[i]) & 0xC0) == 0x80) --i;
    next.erase(i);
  }
  next += in->textThisFrame();
  in->takeKeys();
  if (next != text) setText(next);
  // onEndEdit fires before onSubmit, and Return wins over Escape. Escape keeps the typed text.
  if (submit) {
    deactivateInputField();
    onSubmit.invoke(text);
  } else if (leave) {
    deactivateInputField();
  }
}

void InputField::describe(TypeBuilder<InputField>& b) {
  b.field("text", &InputField::text);
  b.field("characterLimit", &InputField::characterLimit);
  b.field("interactable", &InputField::interactable);
  b.field("textComponent", &InputField::textComponent);
  b.field("placeholder", &InputField::placeholder);
  b.field("caretColor", &InputField::caretColor);
  b.field("onValueChanged", &InputField::onValueChanged);
  b.field("onEndEdit", &InputField::onEndEdit);
  b.field("onSubmit", &InputField::onSubmit);
}
VRINKO_COMPONENT(InputField)

}  // namespace vrinko
