/*
 * Runs the ad break as a three-step cycle from update: the flags _wait and _tapToClose say which
 * step is current, and the one deadline _timer says when it ends. awake registers the single live
 * timer and leaves it disabled, so nothing counts until CloseAdsBreak or EnableeAdsTimer enables
 * it. CloseAdsBreak both ends a break and starts a fresh count, which is why enabling and
 * disabling go through it.
 */
#include "game/ads/timer_ads.h"

#include <cmath>

#include "game/ads/ads_controller.h"
#include "game/ads/ads_mediation.h"
#include "game/config/show.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/resources.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

AdBreakTimer::Shared& AdBreakTimer::shared(World& w) { return w.context().get<Shared>(); }

namespace {
constexpr double kWaitingSeconds = 3;
constexpr double kDoneSeconds = 4;
constexpr float kRequestAfterSeconds = 2;
constexpr double kSpinnerDegreesPerSecond = 240;

void showObject(const Handle<Object>& o, bool on) {
  if (Object* x = o.get(); x && x->activeSelf() != on) x->setActive(on);
}
}  // namespace

TimerAds::Shared& TimerAds::shared(World& w) { return w.context().get<Shared>(); }

void TimerAds::Init(World& w) {
  if (shared(w).instant) return;
  Resources* res = Resources::of(w);
  if (!res || !res->instantiate("TimerAds")) Log::error("TimerAds: the \"TimerAds\" template could not be built");
}

double TimerAds::now() const { return world().time().realtimeSinceStartup; }

// Known at once (not only before the first frame): a stage loaded in the same frame as this
// object must find the timer to restart it.
void TimerAds::awake() {
  Shared& s = shared(world());
  // A second timer destroys its own object before it can replace the shared handle or the
  // interstitial callback.
  if (s.instant && s.instant.get() != this) {
    world().destroy(&object());
    return;
  }
  // The callback holds a handle because it can outlive the timer. During a break it leaves the
  // deadline alone: moving it would hold the panel up for another timerAds seconds.
  AdsMediation::shared(world()).OnInterstitial = [self = Handle<TimerAds>(this)] {
    TimerAds* t = self.get();
    if (t && !t->_wait && !t->_tapToClose) t->_timer = t->now() + t->timerAds;
  };
  s.instant = this;
  AdBreakTimer::shared(world()).instance = this;
  setEnabled(false);
  world().dontDestroyOnLoad(&object());
}

void TimerAds::setTaps(bool on) {
  Object* panel = AdsBreak_Panel.get();
  CanvasGroup* group = panel ? panel->getComponent<CanvasGroup>() : nullptr;
  if (group) group->interactable = on;
}

void TimerAds::update() {
  const double t = now();
  // The spinner turns while the player waits, in real time like the break itself.
  if (_wait)
    if (Object* s = Spinner.get())
      s->transform().setLocalRotationZ(static_cast<float>(std::fmod(-t * kSpinnerDegreesPerSecond, 360.0)));
  // At most one step is taken per frame, and the next deadline counts from this frame: a break due
  // at 80 s but seen at 80.5 s waits until 83.5 s, not 83 s.
  if (!(_timer < t)) return;
  if (!_wait && !_tapToClose) {
    _wait = true;
    _timer = t + kWaitingSeconds;
    setTaps(false);
    showObject(AdsBreak_Panel, true);
    // The panel covers the stage: a drag in progress ends here, the icon back in the tray.
    EventSystem::cancelCurrentPress(world());
    showObject(Spinner, true);
    showObject(Tick, false);
    if (Text* s = Ads_Status.get()) s->text = kWaitText;
    Log::info(std::string("Ad break: ") + kWaitText);
    if (AdsController* ads = AdsController::shared(world()).Instance.get())
      ads->ShowInterstitialAdTimer(kRequestAfterSeconds);
  } else if (_wait) {
    _wait = false;
    _tapToClose = true;
    _timer = t + kDoneSeconds;
    setTaps(true);
    showObject(Spinner, false);
    showObject(Tick, true);
    if (Text* s = Ads_Status.get()) s->text = kDoneText;
    Log::info(std::string("Ad break: ") + kDoneText);
  } else {
    CloseAdsBreak();
  }
}

// Works from any step; while counting it only restarts the full interval. Show_Ads is read again
// on each call, so a change there takes effect at the next one.
void TimerAds::CloseAdsBreak() {
  if (_wait || _tapToClose) Log::info("Ad break: closed");
  showObject(AdsBreak_Panel, false);
  _wait = false;
  _tapToClose = false;
  _timer = now() + timerAds;
  setEnabled(Show::shared(world()).Show_Ads);
}

void TimerAds::EnableeAdsTimer() { CloseAdsBreak(); }

// The order matters: CloseAdsBreak may enable the component, so switching it off has to come last.
void TimerAds::DesableAdsTimer() {
  CloseAdsBreak();
  setEnabled(false);
}

void TimerAds::describe(TypeBuilder<TimerAds>& b) {
  b.field("AdsBreak_Panel", &TimerAds::AdsBreak_Panel);
  b.field("Spinner", &TimerAds::Spinner);
  b.field("Tick", &TimerAds::Tick);
  b.field("Ads_Status", &TimerAds::Ads_Status);
  b.field("timerAds", &TimerAds::timerAds);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("CloseAdsBreak", &TimerAds::CloseAdsBreak);
}

VRINKO_COMPONENT(TimerAds)

}  // namespace vrinko::game
