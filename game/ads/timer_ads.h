#pragma once
// TimerAds: the ad break on stages and soundboards. Every timerAds seconds (80) of real time it
// puts up its panel: "Please Wait..." with a spinner, taking no taps; 2 s in it asks the ad front
// for an interstitial; 3 s in "Done!  Tap to Close." with a tick, and the panel takes taps; 4 s
// later, or at a tap, it closes and the countdown starts again. An interstitial shown anywhere
// outside a break postpones the next break by a full interval. The loader switches it off
// before menu screens and restarts it after each stage or soundboard that has loaded (a failed
// load leaves it off, the player still on the menu); it stays off when the configuration has
// ads off.
#include <string>

#include "game/ads/ad_break_timer.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Text;
class World;
}  // namespace vrinko

namespace vrinko::game {

class TimerAds : public AdBreakTimer {
 public:
  static constexpr const char* kWaitText = "Please Wait...";
  static constexpr const char* kDoneText = "Done!  Tap to Close.";

  // What the whole run shares: the one live timer.
  struct Shared {
    Handle<TimerAds> instant;
  };
  static Shared& shared(World& w);

  Handle<Object> AdsBreak_Panel, Spinner, Tick;
  Handle<Text> Ads_Status;
  float timerAds = 80;

  // Makes the run's timer from the "TimerAds" template, unless one exists.
  static void Init(World& w);

  void CloseAdsBreak();
  void EnableeAdsTimer() override;
  void DesableAdsTimer() override;

  enum class Phase { Counting, Waiting, Done };
  Phase phase() const { return _wait ? Phase::Waiting : _tapToClose ? Phase::Done : Phase::Counting; }
  double deadline() const { return _timer; }

  void awake() override;
  void update() override;
  static void describe(TypeBuilder<TimerAds>& b);

 private:
  double now() const;
  void setTaps(bool on);
  bool _wait = false;
  bool _tapToClose = false;
  double _timer = 0;
};

}  // namespace vrinko::game
