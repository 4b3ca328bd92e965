#pragma once
// LevelEvent: on every stage scene, names the stage's level by a number. When the stage opens it
// starts the level in the analytics front ("Level_" + index) and tells the recorder the level
// index of recordings made here; when the scene is torn down it ends the level with the time spent.
// Without an analytics front (a session that starts on the stage) only the recorder is told.
#include <cstdint>

#include "vrinko/core/component.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class LevelEvent : public Component {
 public:
  std::int32_t index = 0;

  void start() override;
  void onDestroy() override;
  static void describe(TypeBuilder<LevelEvent>& b);
};

}  // namespace vrinko::game
