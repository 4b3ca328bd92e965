#include "game/common/loop_clock.h"

#include "game/common/scene_context.h"
#include "vrinko/core/component.h"
#include "vrinko/core/object.h"

namespace vrinko::game {

namespace {
// The scene's clock: a weak handle, so a clock that goes first leaves nothing dangling.
struct PublishedClock {
  Handle<Component> clock;
};
}  // namespace

LoopClock* LoopClock::of(const Object& o) {
  Component* c = sceneContext<PublishedClock>(o).clock.get();
  return c ? dynamic_cast<LoopClock*>(c) : nullptr;
}

void LoopClock::publish(Component& clock) { sceneContext<PublishedClock>(clock.object()).clock = &clock; }

void LoopClock::withdraw(Component& clock) {
  auto& published = sceneContext<PublishedClock>(clock.object());
  if (published.clock.get() == &clock) published.clock.reset();
}

}  // namespace vrinko::game
