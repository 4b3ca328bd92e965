/*
 * Applies a screen's banner choice in onEnable, so it is made again at each enable; nothing is
 * undone on disable.
 */
#include "game/ads/banner_helpers.h"

#include "game/ads/ads_controller.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/camera.h"

namespace vrinko::game {

void ShowAndHideBanner::onEnable() {
  if (AdsController* ads = AdsController::shared(world()).Instance.get()) ads->_ShowBannerAds(showBanner);
}

void ShowAndHideBanner::describe(TypeBuilder<ShowAndHideBanner>& b) {
  b.field("showBanner", &ShowAndHideBanner::showBanner);
}

void ShowSafeBanner::onEnable() {
  const Camera* cam = Camera::main();
  // 4:3 (1.33) passes and turns the strip on; 16:9 (1.78) or a missing main camera leaves it as it
  // was.
  if (cam && cam->aspect() <= kMaxAspect)
    if (Object* b = Banner.get()) b->setActive(true);
}

void ShowSafeBanner::describe(TypeBuilder<ShowSafeBanner>& b) { b.field("Banner", &ShowSafeBanner::Banner); }

VRINKO_COMPONENT(ShowAndHideBanner)
VRINKO_COMPONENT(ShowSafeBanner)

}  // namespace vrinko::game
