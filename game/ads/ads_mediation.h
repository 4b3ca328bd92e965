#pragma once
// AdsMediation: the game's one wrapper around the ad-mediation SDK (the AdSdk seam; on the
// desktop the test network). It initialises the SDK once per run with the app key and the three
// ad units, keeps one interstitial, one rewarded video and one banner loaded, shows them on
// request, reloads after each show (a failed interstitial load again 0.3 s later, without
// limit), hands the reward to whoever asked for it, records when the last interstitial was shown
// or closed for the pacing, and reports every impression as an "ad_impression" event.
//
// App keys are the settings "ads.appKey" and "ads.testAppKey" ("ads.useTestId" picks the test
// key for the whole run).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AdSdk;
struct AdImpression;
class World;
}  // namespace vrinko

namespace vrinko::game {

// One named value of an analytics event: a text, or a number when isNumber.
struct AnalyticsParam {
  std::string name;
  std::string text;
  double number = 0;
  bool isNumber = false;
};
// Where the "ad_impression" events go when set (tests set it); while it is empty they go to the
// analytics front's event service once that has confirmed itself, else to the log.
using AnalyticsSink = std::function<void(const std::string& event, const std::vector<AnalyticsParam>& params)>;

class AdsMediation : public Component {
 public:
  static constexpr const char* kPlatform = "vrinko_mediation";

  // What the whole run shares: who hears of an interstitial shown (the ad break), when the last
  // interstitial was shown or closed (real seconds, for the pacing), and where the impression
  // events go (see AnalyticsSink; null: the analytics front, or the log).
  struct Shared {
    std::function<void()> OnInterstitial;
    float lastTimeShowAds = 0;
    AnalyticsSink analytics;
  };
  static Shared& shared(World& w);

  // The component that implements the SDK seam: the first one on this object that does, unless
  // code has set another before awake.
  Handle<Component> sdk;
  std::string MediationSdk, TestAppSdk;
  bool useTestID = false;
  std::function<void()> eventTrigger;

  void Init();
  std::string GetAppKey() const { return MediationSdk; }
  bool ShowInterstital();
  void ShowRewardAd(std::function<void()> eventTrigger, const std::string& idplace);
  void ShowBanner(bool v);
  bool RewardedAvailable() const;
  // The SDK's consent flag (the ad front and the consent panel set it).
  void SetConsent(bool granted);

  bool initRan() const { return initRan_; }
  AdSdk* network() const;

  void awake() override;
  void onApplicationPause(bool paused) override;
  void onDestroy() override;
  static void describe(TypeBuilder<AdsMediation>& b);

 private:
  void SdkInitializationCompletedEvent();
  void ImpressionDataReadyEvent(const std::optional<AdImpression>& data);
  Routine LoadAfterdaley();
  bool initRan_ = false;
  bool bannerWanted_ = true;
};

}  // namespace vrinko::game
