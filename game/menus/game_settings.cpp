#include "game/menus/game_settings.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void GameSettings::awake() { Log::setEnabled(showDebugLogs); }

void GameSettings::start() {
  // Featuring comes with the remote configuration; until it reports otherwise the menu shows
  // the rating button.
  ShowFeatured(false);
}

void GameSettings::ShowFeatured(bool featured) {
  if (Object* m = MoreGamesBtn.get()) m->setActive(featured);
  if (Object* r = RateUs.get()) r->setActive(!featured);
}

void GameSettings::describe(TypeBuilder<GameSettings>& b) {
  b.field("MoreGamesBtn", &GameSettings::MoreGamesBtn);
  b.field("RateUs", &GameSettings::RateUs);
  b.field("showDebugLogs", &GameSettings::showDebugLogs);
  b.op("ShowFeatured", &GameSettings::ShowFeatured);
}

VRINKO_COMPONENT(GameSettings)

}  // namespace vrinko::game
