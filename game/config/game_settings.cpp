#include "game/config/game_settings.h"

#include "game/config/apps_images.h"
#include "game/config/show.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void GameSettings::awake() { Log::setEnabled(showDebugLogs); }

// The remote configuration reaches the menu's two buttons through its shared GameSettings; when
// it has already turned featuring on, the featured game shows at once.
void GameSettings::start() {
  Show::Shared& config = Show::shared(world());
  config.GameSettings = this;
  if (config.Show_Featured) {
    if (Object* featured = Apps_Images::shared(world()).FeaturedGame.get()) featured->setActive(true);
    ShowFeatured(true);
    return;
  }
  ShowFeatured(false);
}

// The featured game shows only on the menu.
void GameSettings::onDestroy() {
  if (Object* featured = Apps_Images::shared(world()).FeaturedGame.get()) featured->setActive(false);
}

void GameSettings::ShowFeatured(bool featured) {
  if (Object* m = MoreGamesBtn.get()) m->setActive(featured);
  if (Object* r = RateUs.get()) r->setActive(!featured);
}

void GameSettings::describe(TypeBuilder<GameSettings>& b) {
  b.field("MoreGamesBtn", &GameSettings::MoreGamesBtn);
  b.field("RateUs", &GameSettings::RateUs);
  b.field("showDebugLogs", &GameSettings::showDebugLogs);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("ShowFeatured", &GameSettings::ShowFeatured);
}

VRINKO_COMPONENT(GameSettings)

}  // namespace vrinko::game
