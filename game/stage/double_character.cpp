/*
 * Forwards the first performer's play and leave events to the second one, through listeners that
 * awake adds to the first.
 */
#include "game/stage/double_character.h"

#include "game/stage/character.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void DoubleCharacter::awake() {
  Character* first = character.get();
  if (!first) return;
  // Captured as a handle and looked up at each event, so a second performer that is gone is
  // skipped.
  Handle<Character> other = otherCharacter;
  first->onPlay.add([other](std::string animation) {
    if (Character* c = other.get()) c->Play(std::move(animation));
  }, this);
  first->onDown.add([other] {
    if (Character* c = other.get()) c->MoveDown();
  }, this);
}

void DoubleCharacter::describe(TypeBuilder<DoubleCharacter>& b) {
  b.field("character", &DoubleCharacter::character);
  b.field("otherCharacter", &DoubleCharacter::otherCharacter);
}

}  // namespace vrinko::game

using vrinko::game::DoubleCharacter;
VRINKO_COMPONENT(DoubleCharacter)
