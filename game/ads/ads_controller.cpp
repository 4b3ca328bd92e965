/*
 * Decides at start-up whether the run gets an ad front, then turns ad requests into calls on the
 * mediation wrapper. Init builds the services object from its template, and awake claims the
 * shared instance, sets consent and starts the wrapper. The interstitial path checks the
 * configuration and the wrapper's shared time stamp. The delayed variant ends in that same path,
 * so those checks are made when the delay is over, not when it is asked for.
 */
#include "game/ads/ads_controller.h"

#include "game/ads/ads_mediation.h"
#include "game/ads/consent_manager.h"
#include "game/ads/timer_ads.h"
#include "game/config/show.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/resources.h"
#include "vrinko/settings/settings.h"

namespace vrinko::game {

RewardedAdFront::Shared& RewardedAdFront::shared(World& w) { return w.context().get<Shared>(); }

AdsController::Shared& AdsController::shared(World& w) { return w.context().get<Shared>(); }

void AdsController::Init(World& w) {
  if (shared(w).Instance) return;
  const Settings* s = w.services().get<Settings>();
  const std::string network = s ? s->getString("ads.network") : std::string();
  if (network.empty()) return;  // no ad network in this build: no ad front
  if (network != "test") {
    Log::error("No ad network \"" + network + "\" in this build (ads.network); no ads in this run");
    return;
  }
  Resources* res = Resources::of(w);
  if (!res || !res->instantiate("Services")) Log::error("AdsController: the \"Services\" template could not be built");
  TimerAds::Init(w);
}

void AdsController::awake() {
  Shared& s = shared(world());
  // A later copy destroys its whole object and returns before it touches consent or the SDK, so
  // the first front stays in charge.
  if (s.Instance && s.Instance.get() != this) {
    world().destroy(&object());
    return;
  }
  s.Instance = this;
  RewardedAdFront::shared(world()).Instance = this;
  if (!adsMediation) adsMediation = object().getComponent<AdsMediation>();
  AdsMediation* mediation = adsMediation.get();
  if (mediation) mediation->SetConsent(true);
  if (ConsentManager* consent = consentManager.get(); consent && consent->enabled())
    consent->ShowConsentScreen([m = adsMediation] {
      if (AdsMediation* x = m.get()) x->Init();
    });
  if (mediation) mediation->Init();
  world().dontDestroyOnLoad(&object());
}

void AdsController::ShowInterstitialAd() {
  const Show::Shared& config = Show::shared(world());
  if (!config.Show_Ads) return;
  Log::info("+++++++++ show ads +++++++++");
  const double now = world().time().realtimeSinceStartup;
  // The comparison is strict: with TimerAds 30 and the last ad at 100 s, 130 s is still too early
  // and 130.5 s is enough.
  if (now > static_cast<double>(AdsMediation::shared(world()).lastTimeShowAds) + static_cast<double>(config.TimerAds))
    if (AdsMediation* m = adsMediation.get()) m->ShowInterstital();
}

void AdsController::ShowRewardedInterstitialAd(std::function<void()> completeMethod) {
  Log::info("+++++++++ Rewarded ads +++++++++");
  // When no video is available the wrapper drops completeMethod, so the caller must not wait for
  // it.
  if (AdsMediation* m = adsMediation.get()) m->ShowRewardAd(std::move(completeMethod), "");
}

bool AdsController::HasRewardedAd() const {
  const AdsMediation* m = adsMediation.get();
  return m && m->RewardedAvailable();
}

void AdsController::_ShowBannerAds(bool show) {
  Log::info(std::string("+++++++++ show banner ads +++++++++") + (show ? "True" : "False"));
  if (AdsMediation* m = adsMediation.get()) m->ShowBanner(show);
}

void AdsController::ShowInterstitialAdTimer(float v) {
  // A new request replaces the one still waiting, so two quick calls lead to one attempt, timed
  // from the second.
  if (pending_.running()) stopRoutine(pending_);
  pending_ = startRoutine(delayedInterstitial(v));
}

Routine AdsController::delayedInterstitial(float v) {
  co_await wait::realSeconds(v);
  // Cleared before the ad is asked for, so that a new timer request made during the show does not
  // stop this routine.
  pending_ = {};
  ShowInterstitialAd();
}

void AdsController::describe(TypeBuilder<AdsController>& b) {
  b.field("consentManager", &AdsController::consentManager);
  b.field("adsMediation", &AdsController::adsMediation);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("ShowInterstitialAd", &AdsController::ShowInterstitialAd);
}

VRINKO_COMPONENT(AdsController)

}  // namespace vrinko::game
