#include "game/animation/animator_event_character.h"

#include "game/animation/performer_voice.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void AnimatorEventCharacter::awake() {
  _character = dynamic_cast<Component*>(object().getComponentInParent<PerformerVoice>());
}

void AnimatorEventCharacter::PlaySound_1() {
  if (auto* c = dynamic_cast<PerformerVoice*>(_character.get())) c->PlaySound_1();
}

void AnimatorEventCharacter::PlaySound_2() {
  if (auto* c = dynamic_cast<PerformerVoice*>(_character.get())) c->PlaySound_2();
}

// The black performer's behaviour is reached by its registered type and operation names, so the
// relay works with whichever stage dressing provides it.
bool AnimatorEventCharacter::callOnNearest(const char* type, const char* operation) {
  // The search starts at this object and climbs to the root. The first component of the type
  // settles it, even if callOperation returns false; the warning is only for a type that was not
  // found.
  for (Object* o = &object(); o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (c->typeName() == type) return callOperation(*c, operation);
    }
  }
  Log::warning(std::string("AnimatorEventCharacter on ") + object().name() + ": no " + type + " above it");
  return false;
}

void AnimatorEventCharacter::Go_to_Horror_Now() { callOnNearest("ZindleSpecialBlack", "Go_to_Horror_Now"); }

void AnimatorEventCharacter::JumpscareSound() { callOnNearest("ZindleSpecialBlack", "JumpsacreSound"); }

void AnimatorEventCharacter::describe(TypeBuilder<AnimatorEventCharacter>& b) {
  b.field("_character", &AnimatorEventCharacter::_character);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("PlaySound_1", &AnimatorEventCharacter::PlaySound_1);
  b.op("PlaySound_2", &AnimatorEventCharacter::PlaySound_2);
  b.op("Go_to_Horror_Now", &AnimatorEventCharacter::Go_to_Horror_Now);
  b.op("JumpscareSound", &AnimatorEventCharacter::JumpscareSound);
}

VRINKO_COMPONENT(AnimatorEventCharacter)

}  // namespace vrinko::game
