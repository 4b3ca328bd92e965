#pragma once
// TestAdNetwork: the desktop's ad network behind the SDK seam (vrinko/services/ad_sdk.h). There
// is no real network on the desktop, so this one does what a network does, visibly: ads load
// after a short delay and fill at settable rates; an interstitial or a rewarded video is a
// full-screen overlay with a countdown, after which its close button appears (a rewarded video
// grants its reward when the countdown has run out); the banner is a strip at the top of the
// screen; every shown ad raises impression data (network, unit, format, revenue).
//
// Its delays and rates come from the settings "ads.test.*". Events are raised from its update,
// on the main thread, in real time since start, so they keep coming while the game's time
// scale is paused.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/services/ad_sdk.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Button;
class Text;
}  // namespace vrinko

namespace vrinko::game {

class TestAdNetwork : public Component, public AdSdk {
 public:
  static constexpr const char* kNetworkName = "vrinko_test_network";

  // Scene wiring: the overlay (full screen), its texts and close button, and the banner strip.
  Handle<Object> _overlay;
  Handle<Text> _overlayTitle, _countdown;
  Handle<Button> _close;
  Handle<Object> _banner;

  // Chances (0..1) that a load fills, the load delay, the countdown of a shown ad and the
  // revenue each impression reports (below 0: none reported).
  float interstitialFill = 1, rewardedFill = 1, bannerFill = 1;
  float loadSeconds = 1;
  float countdownSeconds = 5;
  double impressionRevenue = 0.0025;

  // --- AdSdk ---
  void init(const std::string& appKey, const std::vector<AdUnit>& units) override;
  void validateIntegration() override;
  AdSdkEvents& events() override { return events_; }
  void loadInterstitial() override;
  bool isInterstitialReady() const override { return interstitial_ == Slot::Ready; }
  void showInterstitial() override;
  void loadRewardedVideo() override;
  bool isRewardedVideoAvailable() const override { return rewarded_ == Slot::Ready; }
  void showRewardedVideo() override;
  void loadBanner(BannerPosition position) override;
  void displayBanner() override;
  void hideBanner() override;
  void setConsent(bool granted) override { consent_ = granted; }
  void onPause(bool paused) override { paused_ = paused; }

  // What tests and the screen can see.
  bool initialized() const { return initialized_; }
  const std::string& appKey() const { return appKey_; }
  std::optional<bool> consent() const { return consent_; }
  bool paused() const { return paused_; }
  // The format on screen ("interstitial", "rewarded_video"), empty when none.
  const std::string& showing() const { return showingFormat_; }
  bool closeOffered() const;
  bool bannerShown() const;
  // The overlay's close button: the ad ends.
  void CloseAd();

  void awake() override;
  void update() override;
  static void describe(TypeBuilder<TestAdNetwork>& b);

 private:
  enum class Slot { Empty, Loading, Ready };
  struct Due {
    double at;
    std::function<void()> fn;
  };
  double now() const;
  void later(double seconds, std::function<void()> fn);
  void load(Slot& slot, float fill, const char* format, Event<>& ready,
            const std::function<void(const std::string&)>& failed);
  void beginShow(const std::string& format, const std::string& title);
  void impression(const std::string& format, const std::string& unit);

  AdSdkEvents events_;
  std::vector<Due> due_;
  Slot interstitial_ = Slot::Empty, rewarded_ = Slot::Empty, banner_ = Slot::Empty;
  bool initialized_ = false;
  std::string appKey_;
  std::optional<bool> consent_;
  bool paused_ = false;
  std::string showingFormat_;
  double countdownEnd_ = 0;
  bool rewardGranted_ = false;
  bool bannerWanted_ = false;
};

}  // namespace vrinko::game
