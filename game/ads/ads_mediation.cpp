/*
 * Connects the game to the ad SDK in both directions: requests become SDK calls, and SDK events
 * become reloads, rewards, pacing times and analytics. The order matters: awake reads the keys and
 * finds the SDK, Init starts it, and its completion event adds the other listeners and asks for
 * the first ads. From then on a close or a failed interstitial load leads to the next load. The
 * SDK is looked up again at each use, so a request without one does nothing. onDestroy takes the
 * listeners off again.
 */
#include "game/ads/ads_mediation.h"

#include <sstream>

#include "game/services/my_analytics.h"
#include "vrinko/services/analytics.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/services/ad_sdk.h"
#include "vrinko/settings/settings.h"
#include "vrinko/ui/event_system.h"

namespace vrinko::game {

namespace {
constexpr double kReloadSeconds = 0.3;

float realNow(World& w) { return static_cast<float>(w.time().realtimeSinceStartup); }
}  // namespace

AdsMediation::Shared& AdsMediation::shared(World& w) { return w.context().get<Shared>(); }

void AdsMediation::awake() {
  // The keys are deployment values: the settings win over whatever the template carries.
  if (const Settings* s = world().services().get<Settings>()) {
    if (s->has("ads.appKey")) MediationSdk = s->getString("ads.appKey");
    if (s->has("ads.testAppKey")) TestAppSdk = s->getString("ads.testAppKey");
    if (s->has("ads.useTestId")) useTestID = s->getBool("ads.useTestId");
  }
  // The SDK is whichever component of this object implements the seam.
  if (!sdk)
    for (const auto& c : object().components())
      if (dynamic_cast<AdSdk*>(c.get())) {
        sdk = Handle<Component>(c.get());
        break;
      }
}

// The handle holds a plain Component, so the seam has to be found by a cast at run time; an empty
// handle or a component that is no AdSdk gives null.
AdSdk* AdsMediation::network() const { return dynamic_cast<AdSdk*>(sdk.get()); }

void AdsMediation::Init() {
  if (initRan_) return;
  AdSdk* net = network();
  if (!net) {
    Log::error("AdsMediation: no ad SDK is wired; no ads in this run");
    return;
  }
  // Set only once an SDK has been found: a call that failed for lack of one can be repeated, while
  // later calls after a good one return at the top.
  initRan_ = true;
  Log::info("AdsMediation: initialising the ad SDK");
  // Overwrites the key itself, so GetAppKey also returns the test key from here on.
  if (useTestID) MediationSdk = TestAppSdk;
  // Zero is the start of the run on the real-time clock, so the first interstitial also has to
  // wait until more than the pacing time has passed since start-up.
  shared(world()).lastTimeShowAds = 0;
  net->init(MediationSdk, {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
  // Added after init has been called, which relies on the SDK reporting completion later and not
  // from inside init. The test network does so from a later update.
  net->events().initializationCompleted.add([this] { SdkInitializationCompletedEvent(); }, this);
  net->validateIntegration();
}

void AdsMediation::SdkInitializationCompletedEvent() {
  AdSdk* net = network();
  if (!net) return;
  Log::info("AdsMediation: the ad SDK is ready");
  AdSdkEvents& e = net->events();
  // A full-screen ad takes the screen from under the player's finger: a drag in progress ends
  // there, the icon back in its tray, rather than dropping somewhere unseen at the release.
  e.rewardedVideoOpened.add([this] { EventSystem::cancelCurrentPress(world()); }, this);
  // Showing a video uses it up, so the next one is requested as soon as this one closes.
  e.rewardedVideoClosed.add(
      [this] {
        if (AdSdk* n = network()) n->loadRewardedVideo();
      },
      this);
  e.rewardedVideoAvailable.add([] {}, this);
  e.rewardedVideoUnavailable.add([] {}, this);
  e.rewardedVideoShowFailed.add([](const std::string& why) { Log::info("Reword Video ShowFailed." + why); }, this);
  e.rewardedVideoRewarded.add(
      [this] {
        // Taken out first: the callback may ask for the next video.
        std::function<void()> trigger = std::move(eventTrigger);
        // A moved-from std::function has no guaranteed state, so it is emptied by hand. This must
        // come before the call, or it would wipe a trigger that the callback has just stored.
        eventTrigger = nullptr;
        if (trigger) trigger();
      },
      this);
  e.rewardedVideoClicked.add([] {}, this);
  e.interstitialReady.add([] {}, this);
  e.interstitialLoadFailed.add(
      [this](const std::string& why) {
        Log::info("Interstitial On AdLoadFailed." + why);
        // Each failure starts one delayed request, and if that fails too it comes back here. The
        // wait keeps a network without fill from being asked again at once.
        startRoutine(LoadAfterdaley());
      },
      this);
  e.interstitialOpened.add([this] { EventSystem::cancelCurrentPress(world()); }, this);
  e.interstitialClicked.add([] {}, this);
  e.interstitialShowSucceeded.add(
      [this] {
        Shared& s = shared(world());
        // Stamped before the listener is told, so that whoever hears of the ad already reads the
        // new time.
        s.lastTimeShowAds = realNow(world());
        if (s.OnInterstitial) s.OnInterstitial();
      },
      this);
  e.interstitialShowFailed.add([](const std::string&) {}, this);
  e.interstitialClosed.add(
      [this] {
        if (AdSdk* n = network()) n->loadInterstitial();
        // Replaces the time stamped at the show, so the pause counts from the end of the ad: shown
        // at 100 s and closed at 110 s with a pacing of 30, the next may come after 140 s.
        shared(world()).lastTimeShowAds = realNow(world());
      },
      this);
  e.impressionDataReady.add([this](const std::optional<AdImpression>& d) { ImpressionDataReadyEvent(d); }, this);
  // A loaded banner shows at once, unless a screen has asked for none in the meantime (the menu
  // hides it before the network has one).
  e.bannerLoaded.add([this] { ShowBanner(bannerWanted_); }, this);

  // The first loads come after the listeners are in place, so even a result reported at once would
  // be heard.
  net->loadRewardedVideo();
  net->loadInterstitial();
  net->loadBanner(BannerPosition::Top);
}

Routine AdsMediation::LoadAfterdaley() {
  co_await wait::realSeconds(kReloadSeconds);
  if (AdSdk* n = network()) n->loadInterstitial();
}

void AdsMediation::ImpressionDataReadyEvent(const std::optional<AdImpression>& data) {
  if (!data) return;
  // Missing revenue is sent as 0, so the event has the same six parameters in the same order each
  // time. The value entry has an empty text and isNumber set, which tells the branches below to
  // read its number.
  const std::vector<AnalyticsParam> params = {
      {"ad_platform", kPlatform},
      {"ad_source", data->adNetwork},
      {"ad_unit_name", data->instanceName},
      {"ad_format", data->adUnit},
      {"currency", "USD"},
      {"value", {}, data->revenue.value_or(0.0), true},
  };
  MyAnalytics* front = MyAnalytics::shared(world()).myAnalytics.get();
  AnalyticsApp* app = front ? front->analyticsApp() : nullptr;
  // Exactly one destination gets the event: the sink if set, else the analytics service, else the
  // log. A sink therefore keeps test impressions out of the real service.
  if (const AnalyticsSink& sink = shared(world()).analytics) {
    sink("ad_impression", params);
  } else if (app) {
    // The analytics front has confirmed its service: the impression goes there, values in order.
    std::vector<AnalyticsParameter> values;
    for (const AnalyticsParam& p : params) {
      AnalyticsParameter v{p.name};
      if (p.isNumber) v.number = p.number;
      else v.text = p.text;
      values.push_back(std::move(v));
    }
    app->logEvent("ad_impression", values);
  } else {
    // One line of name=value pairs, ending for a revenue of 0.02 in "currency=USD value=0.02".
    std::ostringstream line;
    line << "ad_impression";
    for (const AnalyticsParam& p : params) {
      line << ' ' << p.name << '=';
      if (p.isNumber) line << p.number;
      else line << p.text;
    }
    Log::info(line.str());
  }
  Log::info("Ad impression Logged ! " + data->adUnit);
}

// True means that the show was requested, not that it worked. The pacing time is left alone here
// and moves only when the SDK reports the show or the close.
bool AdsMediation::ShowInterstital() {
  AdSdk* n = network();
  if (!n || !n->isInterstitialReady()) return false;
  n->showInterstitial();
  return true;
}

bool AdsMediation::RewardedAvailable() const {
  const AdSdk* n = network();
  return n && n->isRewardedVideoAvailable();
}

void AdsMediation::ShowRewardAd(std::function<void()> trigger, const std::string& /*idplace*/) {
  AdSdk* n = network();
  if (!n || !n->isRewardedVideoAvailable()) return;
  // One trigger is held at a time, and a new request replaces it. It is stored before the show so
  // that it is in place whenever the reward event comes.
  eventTrigger = std::move(trigger);
  n->showRewardedVideo();
}

void AdsMediation::ShowBanner(bool v) {
  // Remembered even without an SDK or a loaded banner, because the bannerLoaded listener repeats
  // the last wish.
  bannerWanted_ = v;
  AdSdk* n = network();
  if (!n) return;
  if (v) n->displayBanner();
  else n->hideBanner();
}

void AdsMediation::SetConsent(bool granted) {
  if (AdSdk* n = network()) n->setConsent(granted);
}

void AdsMediation::onApplicationPause(bool paused) {
  if (AdSdk* n = network()) n->onPause(paused);
}

void AdsMediation::onDestroy() {
  // The SDK may live on another object: nothing of ours stays in its event lists.
  AdSdk* n = network();
  if (!n) return;
  AdSdkEvents& e = n->events();
  // The listeners hold a bare pointer to this component, so one left behind would be called on a
  // destroyed object. An event that gains a listener above must be added to these lists too; they
  // are split by the argument type of the event.
  e.initializationCompleted.removeOwner(this);
  for (Event<>* ev :
       {&e.rewardedVideoOpened, &e.rewardedVideoClosed, &e.rewardedVideoAvailable, &e.rewardedVideoUnavailable,
        &e.rewardedVideoRewarded, &e.rewardedVideoClicked, &e.interstitialReady, &e.interstitialOpened,
        &e.interstitialClicked, &e.interstitialShowSucceeded, &e.interstitialClosed, &e.bannerLoaded})
    ev->removeOwner(this);
  for (Event<const std::string&>* ev :
       {&e.rewardedVideoShowFailed, &e.interstitialLoadFailed, &e.interstitialShowFailed})
    ev->removeOwner(this);
  e.impressionDataReady.removeOwner(this);
}

// The sdk handle is no template field: awake or other code sets it. The three fields here are
// starting values that the settings may replace in awake.
void AdsMediation::describe(TypeBuilder<AdsMediation>& b) {
  b.field("MediationSdk", &AdsMediation::MediationSdk);
  b.field("TestAppSdk", &AdsMediation::TestAppSdk);
  b.field("useTestID", &AdsMediation::useTestID);
}

VRINKO_COMPONENT(AdsMediation)

}  // namespace vrinko::game
