#pragma once
// SoundboardContext: what one soundboard scene shares between its conductor, its buttons and
// their popup. It belongs to the board's scene and goes with it; weak handles only.
//
//   instance            the board's conductor (SoundboardManager)
//   OnUpdateCounList    the single listener told the count of buttons in play after each change
//   current_MusicSlot   the playing button whose popup is open (or was last)
#include <cstdint>

#include "game/common/scene_context.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"

namespace vrinko::game {

class MusicSlot;
class SoundboardManager;

struct SoundboardContext {
  Handle<SoundboardManager> instance;
  Slot<std::int32_t> OnUpdateCounList;
  Handle<MusicSlot> current_MusicSlot;

  static SoundboardContext& of(const Object& o) { return sceneContext<SoundboardContext>(o); }
  static SoundboardContext& of(World& w) { return sceneContext<SoundboardContext>(w); }
};

}  // namespace vrinko::game
