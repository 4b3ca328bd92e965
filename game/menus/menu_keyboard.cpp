#include "game/menus/menu_keyboard.h"

#include <algorithm>
#include <array>

#include "game/common/key_modal.h"
#include "game/recording/recorder_popup_close.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/input/input.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/input_field.h"

namespace vrinko::game {

namespace {

constexpr std::array<Key, 9> kKeys{Key::Left,    Key::Right,  Key::Up,    Key::Down,  Key::Tab,
                                   Key::BackTab, Key::Return, Key::Space, Key::Escape};

// The menu keyboard that answers: the one enabled last that still is. One per run, in the
// world's context, so a second world's keyboard never answers for this one.
struct Answering {
  Handle<MenuKeyboard> current;
};
Handle<MenuKeyboard>& answering(World& w) { return w.context().get<Answering>().current; }

bool within(const Object* o, const Object& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

}  // namespace

void MenuKeyboard::awake() { focus_.build(object(), "MenuKeyboard_Canvas", focusColor); }

void MenuKeyboard::onEnable() { answering(world()) = this; }

const Object* MenuKeyboard::keysPanel() const {
  const KeyModal* m = KeyModal::Topmost(world());
  return m ? &m->object() : nullptr;
}

std::vector<const Button*> MenuKeyboard::backButtons() const {
  std::vector<const Button*> out;
  for (const Handle<Button>& h : back) out.push_back(h.get());
  if (const KeyModal* m = KeyModal::Topmost(world()))
    if (const Button* c = m->closer.get()) out.push_back(c);
  return out;
}

std::vector<Button*> MenuKeyboard::Reachable() const { return ButtonFocus::Reachable(world(), keysPanel()); }

void MenuKeyboard::Press(Key key) {
  if (key == Key::Escape) {
    escape();
    return;
  }
  const std::vector<Button*> reachable = Reachable();
  if (reachable.empty()) return;
  const bool chosenReachable = std::find(reachable.begin(), reachable.end(), Chosen()) != reachable.end();
  // The first key only shows where the choice is; a choice that went away starts again at the
  // screen's start.
  if (!focusShown_ || !chosenReachable) {
    focusShown_ = true;
    if (!chosenReachable) choice_.choose(firstChoice(reachable));
    if (key != Key::Return && key != Key::Space) return;
  }
  switch (key) {
    case Key::Left: choice_.move(world(), {-1, 0}, keysPanel()); break;
    case Key::Right: choice_.move(world(), {1, 0}, keysPanel()); break;
    case Key::Up: choice_.move(world(), {0, -1}, keysPanel()); break;  // screen pixels grow downwards
    case Key::Down: choice_.move(world(), {0, 1}, keysPanel()); break;
    case Key::Tab: choice_.step(world(), 1, keysPanel()); break;
    case Key::BackTab: choice_.step(world(), -1, keysPanel()); break;
    case Key::Return:
    case Key::Space: choice_.click(); break;
    default: break;
  }
}

Button* MenuKeyboard::firstChoice(const std::vector<Button*>& reachable) const {
  if (const Object* from = start.get(); from && !keysPanel())
    for (Button* b : reachable)
      if (within(&b->object(), *from)) return b;
  // Never a back button unasked: Return straight after the first key would leave the screen.
  return ButtonFocus::First(reachable, backButtons());
}

bool MenuKeyboard::escape() {
  // A popup that is up answers alone: a question without a way out stays, and the screen's
  // back buttons behind it are never reached.
  if (KeyModal* m = KeyModal::Topmost(world())) return m->Escape();
  if (CloseOpenRecorderPopup(world())) return true;
  const std::vector<Button*> reachable = Reachable();
  for (const Handle<Button>& h : back)
    if (Button* b = h.get(); b && std::find(reachable.begin(), reachable.end(), b) != reachable.end()) {
      b->onClick.invoke();
      return true;
    }
  return false;
}

void MenuKeyboard::update() {
  Handle<MenuKeyboard>& answers = answering(world());
  if (answers.get() == nullptr) answers = this;
  if (answers.get() != this) return;
  Input* in = world().services().get<Input>();
  if (!in) return;
  if (in->pointerPressedThisFrame()) focusShown_ = false;  // back to the mouse: no frame
  // Keys typed into a text field are the field's.
  for (InputField* f : world().findObjectsOfType<InputField>())
    if (f->isFocused()) return;
  for (Key k : in->keysThisFrame())
    if (std::find(kKeys.begin(), kKeys.end(), k) != kKeys.end()) Press(k);
}

void MenuKeyboard::lateUpdate() {
  if (!focusShown_ || answering(world()).get() != this) {
    focus_.place({});
    return;
  }
  // After everything has moved this frame. A click that brought up a panel moves the choice to
  // the panel's first button; one that took the chosen button away, to the reachable button
  // nearest to where it was.
  choice_.follow(world(), keysPanel(), backButtons());
  Button* b = Chosen();
  focus_.place(b ? ButtonFocus::ScreenRect(*b) : Rect{});
}

void MenuKeyboard::describe(TypeBuilder<MenuKeyboard>& b) {
  b.field("focusColor", &MenuKeyboard::focusColor);
  b.field("back", &MenuKeyboard::back);
  b.field("start", &MenuKeyboard::start);
}

}  // namespace vrinko::game

using vrinko::game::MenuKeyboard;
VRINKO_COMPONENT(MenuKeyboard)
