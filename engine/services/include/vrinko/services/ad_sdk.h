#pragma once
// The seam between the game's ad code and an ad-mediation SDK: what the game asks of one
// (initialise, load / ask / show an interstitial, a rewarded video and a banner, the consent flag,
// pause forwarding) and the events it raises. A real network's SDK would sit behind this
// interface; the desktop build drives a test network that draws its ads as in-game overlays.
//
// Events are delivered on the main thread. The game registers its handlers once, after the
// initialisation-completed event; the lists are plain event lists, so a second registration
// would run a handler twice (which is why the game guards its initialisation).
#include <optional>
#include <string>
#include <vector>

#include "vrinko/core/event.h"

namespace vrinko {

enum class AdUnit { RewardedVideo, Interstitial, Banner };

// One impression as the network reports it; revenue is missing when the network gives none.
struct AdImpression {
  std::string adNetwork;
  std::string instanceName;
  std::string adUnit;  // the ad format ("interstitial", "rewarded_video", "banner")
  std::optional<double> revenue;
};

enum class BannerPosition { Top, Bottom };

struct AdSdkEvents {
  Event<> initializationCompleted;

  Event<> rewardedVideoOpened;
  Event<> rewardedVideoClosed;
  Event<> rewardedVideoAvailable;
  Event<> rewardedVideoUnavailable;
  Event<const std::string&> rewardedVideoShowFailed;
  Event<> rewardedVideoRewarded;
  Event<> rewardedVideoClicked;

  Event<> interstitialReady;
  Event<const std::string&> interstitialLoadFailed;
  Event<> interstitialOpened;
  Event<> interstitialClicked;
  Event<> interstitialShowSucceeded;
  Event<const std::string&> interstitialShowFailed;
  Event<> interstitialClosed;

  // An impression without data arrives as nullopt.
  Event<const std::optional<AdImpression>&> impressionDataReady;

  Event<> bannerLoaded;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;

  virtual void init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
  virtual void validateIntegration() = 0;
  virtual AdSdkEvents& events() = 0;

  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void showInterstitial() = 0;

  virtual void loadRewardedVideo() = 0;
  virtual bool isRewardedVideoAvailable() const = 0;
  virtual void showRewardedVideo() = 0;

  // The standard banner size.
  virtual void loadBanner(BannerPosition position) = 0;
  virtual void displayBanner() = 0;
  virtual void hideBanner() = 0;

  // Granted: the player's data may be used for ads.
  virtual void setConsent(bool granted) = 0;
  virtual void onPause(bool paused) = 0;
};

}  // namespace vrinko
