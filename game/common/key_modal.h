#pragma once
// KeyModal: marks a panel that takes every key while it is shown (a recorder popup, the
// soundboard's popup, an ad). The stage's and the menus' keyboards then move only over the
// panel's own buttons and leave the screen behind it alone: a key meant for a popup must never
// open the settings behind it or leave the screen.
#include <functional>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Button;
class World;
class Object;
}  // namespace vrinko

namespace vrinko::game {

class KeyModal : public Component {
 public:
  Handle<Button> closer;         // Escape clicks it; none: Escape leaves the panel as it is
  std::function<bool()> escape;  // where closing is no click (the soundboard's popup)
  std::function<bool()> shown;   // where being shown is more than being active (a popup scaled to 0)

  // Escape on the panel: its closer's click, or its own way of closing. False when the panel
  // has no way out by Escape (a question that must be answered).
  bool Escape();

  // The shown panel that takes the keys now (the one drawn on top), or none.
  static KeyModal* Topmost(World& world);
  // Marks a panel (again: updates its closer).
  static KeyModal& Mark(Object& panel, Handle<Button> closer = {});

  static void describe(TypeBuilder<KeyModal>& b);
};

}  // namespace vrinko::game
