/*
 * Counts on the animation wrapper's loop event to decide when the stage turns to horror. The
 * callback uses up firstTime on the first loop, and later loops start a short routine that asks
 * ZindleSpecialBlack for the switch. The routine needs an active component, so loops raised while
 * it is disabled change nothing.
 */
#include "game/modes/special_blomi_grimvale.h"

#include "game/animation/swf_wrapper.h"
#include "game/modes/zindle_special_black.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

namespace {
const char* loopName(SwfWrapper::Loop l) {
  switch (l) {
    case SwfWrapper::Loop::Idle: return "Idle";
    case SwfWrapper::Loop::Loop1: return "Loop1";
    case SwfWrapper::Loop::Loop2: return "Loop2";
  }
  return "?";
}
}  // namespace

void SpecialBlomiGrimvale::awake() {
  if (!swfWrapper) swfWrapper = object().getComponent<SwfWrapper>();
  if (SwfWrapper* w = swfWrapper.get())
    w->onPlayingLoop.add(
        [this](SwfWrapper::Loop l) {
          Log::info(str("On Loop ! ", loopName(l)));
          // Of loop starts 1, 2 and 3, the first only clears the flag, while 2 and 3 each schedule
          // a switch. firstTime is a registered field, so data that sets it to false makes the
          // first loop count as well.
          if (firstTime) {
            firstTime = false;
            return;
          }
          if (isActiveAndEnabled()) startRoutine(switchNextFrame());
        },
        this);
}

void SpecialBlomiGrimvale::onDestroy() {
  if (SwfWrapper* w = swfWrapper.get()) w->onPlayingLoop.removeOwner(this);
}

Routine SpecialBlomiGrimvale::switchNextFrame() {
  co_await wait::nextFrame();
  // The search waits until a switch is due, and its result is kept in the handle for later loops.
  if (!specialBlack) specialBlack = world().findObjectOfType<ZindleSpecialBlack>();
  if (ZindleSpecialBlack* z = specialBlack.get()) z->Go_to_Horror_Now();
}

void SpecialBlomiGrimvale::describe(TypeBuilder<SpecialBlomiGrimvale>& b) {
  b.field("swfWrapper", &SpecialBlomiGrimvale::swfWrapper);
  b.field("specialBlack", &SpecialBlomiGrimvale::specialBlack);
  b.field("firstTime", &SpecialBlomiGrimvale::firstTime);
}

}  // namespace vrinko::game

using vrinko::game::SpecialBlomiGrimvale;
VRINKO_COMPONENT(SpecialBlomiGrimvale)
