/*
 * Plays an ad SDK with nothing but timers and a few objects on the screen. Starting up and loading
 * put callbacks in due_, and update runs them when their real time has come; they change the slots
 * and raise the events the wrapper listens to. A slot goes from Empty through Loading to Ready,
 * and showing a full-screen ad empties it again. A non-empty showingFormat_ means that such an ad
 * is up, which blocks a second one. While it is up, update also drives the countdown, the close
 * button and the reward.
 */
#include "game/ads/test_ad_network.h"

#include <algorithm>
#include <cmath>

#include "game/common/key_modal.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/settings/settings.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

namespace {
constexpr double kInitSeconds = 0.1;
constexpr double kRewardedRetrySeconds = 5;

void showObject(const Handle<Object>& o, bool on) {
  if (Object* x = o.get(); x && x->activeSelf() != on) x->setActive(on);
}
}  // namespace

void TestAdNetwork::awake() {
  if (const Settings* s = world().services().get<Settings>()) {
    // The fallback is the field's present value, so a setting that is missing leaves what the
    // template gave.
    const auto number = [&](const char* key, double fallback) { return s->getNumber(key, fallback); };
    interstitialFill = static_cast<float>(number("ads.test.interstitialFill", interstitialFill));
    rewardedFill = static_cast<float>(number("ads.test.rewardedFill", rewardedFill));
    bannerFill = static_cast<float>(number("ads.test.bannerFill", bannerFill));
    loadSeconds = static_cast<float>(number("ads.test.loadSeconds", loadSeconds));
    countdownSeconds = static_cast<float>(number("ads.test.countdownSeconds", countdownSeconds));
    impressionRevenue = number("ads.test.impressionRevenue", impressionRevenue);
  }
  showObject(_overlay, false);
  showObject(_banner, false);
  if (Button* b = _close.get()) b->onClick.add([this] { CloseAd(); }, this);
  // An ad on the screen takes every key; Escape is its close button, once it is offered.
  if (Object* o = _overlay.get()) KeyModal::Mark(*o, _close);
}

double TestAdNetwork::now() const { return world().time().realtimeSinceStartup; }

void TestAdNetwork::later(double seconds, std::function<void()> fn) {
  // Nothing runs from here, even with a delay of 0: the callback waits for update, so callers can
  // finish their own work first.
  due_.push_back({now() + seconds, std::move(fn)});
}

void TestAdNetwork::init(const std::string& appKey, const std::vector<AdUnit>& units) {
  initialized_ = true;
  appKey_ = appKey;
  Log::info("Test ad network: starting with " + std::to_string(units.size()) + " ad units");
  later(kInitSeconds, [this] { events_.initializationCompleted.invoke(); });
}

void TestAdNetwork::validateIntegration() {
  Log::info(std::string("Test ad network: integration ") + (appKey_.empty() ? "has no app key" : "is complete"));
}

// Shared by the three formats. The callback keeps references to slot and ready and runs long after
// this call, so both must be members of this object and not locals of the caller.
void TestAdNetwork::load(Slot& slot, float fill, const char* format, Event<>& ready,
                         const std::function<void(const std::string&)>& failed) {
  // A request while the slot is Loading or Ready is dropped. Callers may therefore ask too often,
  // and a slot never has two loads under way.
  if (slot != Slot::Empty) return;
  slot = Slot::Loading;
  later(loadSeconds, [this, &slot, fill, format, &ready, failed] {
    // The fill is the chance of success: at 0.25 a draw of 0.1 gives an ad and a draw of 0.6 does
    // not.
    if (Random::value() < fill) {
      // Changed before the event, so a listener that shows the ad at once finds it Ready.
      slot = Slot::Ready;
      ready.invoke();
      return;
    }
    // Back to Empty before the failure is reported, or a new load requested by the handler would
    // be dropped by the check at the top.
    slot = Slot::Empty;
    Log::info(std::string("Test ad network: no ") + format + " to fill");
    if (failed) failed("No fill");
  });
}

void TestAdNetwork::loadInterstitial() {
  load(interstitial_, interstitialFill, "interstitial", events_.interstitialReady,
       [this](const std::string& why) { events_.interstitialLoadFailed.invoke(why); });
}

void TestAdNetwork::loadRewardedVideo() {
  load(rewarded_, rewardedFill, "rewarded video", events_.rewardedVideoAvailable, [this](const std::string&) {
    events_.rewardedVideoUnavailable.invoke();
    // Rewarded videos load themselves again, as networks do: the game only asks after a close.
    later(kRewardedRetrySeconds, [this] { loadRewardedVideo(); });
  });
}

void TestAdNetwork::loadBanner(BannerPosition) {
  Event<>& loaded = events_.bannerLoaded;
  // With no failure handler, a banner that finds no fill is only logged, and nothing here tries
  // again.
  load(banner_, bannerFill, "banner", loaded, nullptr);
}

void TestAdNetwork::displayBanner() {
  bannerWanted_ = true;
  // Before the banner is Ready this keeps it hidden. The wrapper asks again when it hears
  // bannerLoaded, and then it appears.
  showObject(_banner, banner_ == Slot::Ready);
}

void TestAdNetwork::hideBanner() {
  bannerWanted_ = false;
  showObject(_banner, false);
}

bool TestAdNetwork::bannerShown() const {
  const Object* b = _banner.get();
  return b && b->activeSelf();
}

// Sets up the state that update works from. The close button is hidden again because the previous
// ad left it on.
void TestAdNetwork::beginShow(const std::string& format, const std::string& title) {
  showingFormat_ = format;
  countdownEnd_ = now() + countdownSeconds;
  rewardGranted_ = false;
  if (Text* t = _overlayTitle.get()) t->text = title;
  if (Button* b = _close.get()) b->object().setActive(false);
  showObject(_overlay, true);
}

void TestAdNetwork::impression(const std::string& format, const std::string& unit) {
  AdImpression data{kNetworkName, unit, format, std::nullopt};
  // A negative setting means that the revenue is unknown: it stays empty in the data, and the
  // wrapper reports it as 0.
  if (impressionRevenue >= 0) data.revenue = impressionRevenue;
  events_.impressionDataReady.invoke(data);
}

void TestAdNetwork::showInterstitial() {
  if (!showingFormat_.empty() || interstitial_ != Slot::Ready) {
    events_.interstitialShowFailed.invoke(showingFormat_.empty() ? "No interstitial loaded" : "Another ad is showing");
    return;
  }
  // Emptied before any event goes out, so a listener can request the next interstitial during this
  // one.
  interstitial_ = Slot::Empty;
  beginShow("interstitial", "Test interstitial");
  events_.interstitialOpened.invoke();
  events_.interstitialShowSucceeded.invoke();
  impression("interstitial", "test_interstitial");
}

void TestAdNetwork::showRewardedVideo() {
  if (!showingFormat_.empty() || rewarded_ != Slot::Ready) {
    events_.rewardedVideoShowFailed.invoke(showingFormat_.empty() ? "No rewarded video available"
                                                                  : "Another ad is showing");
    return;
  }
  rewarded_ = Slot::Empty;
  // Only opens the ad. The reward comes from update once the countdown has run out.
  beginShow("rewarded_video", "Test rewarded video");
  events_.rewardedVideoOpened.invoke();
  impression("rewarded_video", "test_rewarded_video");
}

bool TestAdNetwork::closeOffered() const { return !showingFormat_.empty() && now() >= countdownEnd_; }

void TestAdNetwork::CloseAd() {
  if (!closeOffered()) return;
  // The copy is needed to choose the event below. The member is cleared before that event, so a
  // listener can open another ad from inside it without being told that one is showing.
  const std::string format = showingFormat_;
  showingFormat_.clear();
  showObject(_overlay, false);
  if (format == "interstitial") events_.interstitialClosed.invoke();
  else events_.rewardedVideoClosed.invoke();
}

void TestAdNetwork::update() {
  // Due events in time order; one may schedule another, which waits for a later frame.
  std::vector<Due> ready;
  const double t = now();
  for (auto it = due_.begin(); it != due_.end();) {
    if (it->at <= t) {
      // Due callbacks are moved out before any of them runs, because they may call later, and
      // adding to due_ during this loop would invalidate its iterator.
      ready.push_back(std::move(*it));
      it = due_.erase(it);
    } else {
      ++it;
    }
  }
  // After a slow frame several may be due: those for 5.1 s and 5.2 s run in that order however
  // they were added, and equal times keep the order in which they were scheduled.
  std::stable_sort(ready.begin(), ready.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  for (Due& d : ready) d.fn();

  if (showingFormat_.empty()) return;
  const double left = countdownEnd_ - t;
  // Rounded up, so 2.3 s left reads "Close in 3" and the text goes empty only when the time is
  // really over.
  if (Text* c = _countdown.get())
    c->text = left > 0 ? "Close in " + std::to_string(static_cast<int>(std::ceil(left))) : std::string();
  if (left <= 0) {
    if (Button* b = _close.get(); b && !b->object().activeSelf()) b->object().setActive(true);
    if (showingFormat_ == "rewarded_video" && !rewardGranted_) {
      // This branch is reached each frame until the ad is closed, so the flag limits the reward to
      // one per show. It is set before the event so that it already holds while listeners run.
      rewardGranted_ = true;
      events_.rewardedVideoRewarded.invoke();
    }
  }
}

// impressionRevenue is not a field here; awake reads it from the settings.
void TestAdNetwork::describe(TypeBuilder<TestAdNetwork>& b) {
  b.field("_overlay", &TestAdNetwork::_overlay);
  b.field("_overlayTitle", &TestAdNetwork::_overlayTitle);
  b.field("_countdown", &TestAdNetwork::_countdown);
  b.field("_close", &TestAdNetwork::_close);
  b.field("_banner", &TestAdNetwork::_banner);
  b.field("interstitialFill", &TestAdNetwork::interstitialFill);
  b.field("rewardedFill", &TestAdNetwork::rewardedFill);
  b.field("bannerFill", &TestAdNetwork::bannerFill);
  b.field("loadSeconds", &TestAdNetwork::loadSeconds);
  b.field("countdownSeconds", &TestAdNetwork::countdownSeconds);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("CloseAd", &TestAdNetwork::CloseAd);
}

VRINKO_COMPONENT(TestAdNetwork)

}  // namespace vrinko::game
