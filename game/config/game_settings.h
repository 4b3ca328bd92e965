#pragma once
// GameSettings: on the main menu, switches the engine's log output and holds the rating and
// more-games buttons, of which the remote configuration's featuring shows one (it registers as
// the configuration's shared GameSettings while the menu is open).
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class GameSettings : public Component {
 public:
  Handle<Object> MoreGamesBtn;
  Handle<Object> RateUs;
  bool showDebugLogs = true;

  // The more-games button replaces the rating button (featuring on) or the other way round.
  void ShowFeatured(bool featured);

  void awake() override;
  void start() override;
  void onDestroy() override;
  static void describe(TypeBuilder<GameSettings>& b);
};

}  // namespace vrinko::game
