/*
 * Registers the receiver as a component and binds its four operations to the names that clip
 * events give as their "function".
 */
#include "anim_fixture.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::test {

void AnimEventReceiver::describe(TypeBuilder<AnimEventReceiver>& b) {
  b.op("Mark", &AnimEventReceiver::Mark);
  b.op("Boundary", &AnimEventReceiver::Boundary);
  b.op("Count", &AnimEventReceiver::Count);
  b.op("PlayState", &AnimEventReceiver::PlayState);
}

}  // namespace vrinko::test

using vrinko::test::AnimEventReceiver;
VRINKO_COMPONENT(AnimEventReceiver)
