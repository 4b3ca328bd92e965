#pragma once
// AdsController: the ad front, the one entry point the rest of the game calls for ads. It alone
// decides whether an interstitial is shown: only while the configuration has ads on
// (Show_Ads), and only when more than its TimerAds seconds of real time have passed since
// the last interstitial was shown or closed. Rewarded videos are neither paced nor switched off
// by the configuration. When it is created it asks for consent (if its consent panel is
// enabled) and initialises the mediation wrapper.
//
// The services object that carries it is made at start-up when the setting "ads.network" names
// a network ("test" on the desktop); with no network there is no ad front and every caller skips
// its ad.
#include <functional>

#include "game/ads/rewarded_ad_front.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class World;
}  // namespace vrinko

namespace vrinko::game {

class AdsMediation;
class ConsentManager;

class AdsController : public RewardedAdFront {
 public:
  // What the whole run shares: the one live ad front.
  struct Shared {
    Handle<AdsController> Instance;
  };
  static Shared& shared(World& w);

  Handle<ConsentManager> consentManager;
  Handle<AdsMediation> adsMediation;

  // Builds the services object from the "Services" template when "ads.network" asks for one.
  static void Init(World& w);

  void ShowInterstitialAd();
  void ShowRewardedInterstitialAd(std::function<void()> completeMethod) override;
  bool HasRewardedAd() const override;
  void _ShowBannerAds(bool show);
  void ShowInterstitialAdTimer(float v);

  void awake() override;
  static void describe(TypeBuilder<AdsController>& b);

 private:
  Routine delayedInterstitial(float v);
  RoutineHandle pending_;
};

}  // namespace vrinko::game
