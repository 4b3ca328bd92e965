/*
 * Brackets a stage's lifetime with a start and an end call on the analytics front, so index 3
 * opens "Level_3"; the recorder's mode index is set in start() whether or not a front exists.
 */
#include "game/stage/level_event.h"

#include <string>

#include "game/recording/recorder_manager.h"
#include "game/services/my_analytics.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void LevelEvent::start() {
  if (MyAnalytics* a = MyAnalytics::shared(world()).myAnalytics.get()) a->StartLevel("Level_" + std::to_string(index));
  RecorderManager::shared(world()).currentModeIndex = index;
}

void LevelEvent::onDestroy() {
  if (MyAnalytics* a = MyAnalytics::shared(world()).myAnalytics.get()) a->EndLevelEvent();
}

void LevelEvent::describe(TypeBuilder<LevelEvent>& b) { b.field("index", &LevelEvent::index); }

VRINKO_COMPONENT(LevelEvent)

}  // namespace vrinko::game
