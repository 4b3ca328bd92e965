#pragma once
// The ad-break timer as the scene loader sees it: switched off on menu screens and restarted
// after each stage or soundboard load. The ad services provide the timer itself (TimerAds); until
// one exists in the run, the loader has nothing to switch.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko::game {

class AdBreakTimer : public Component {
 public:
  // The timer in use; an implementation sets it when it is created.
  static Handle<AdBreakTimer> instance;

  virtual void DesableAdsTimer() = 0;
  virtual void EnableeAdsTimer() = 0;
};

}  // namespace vrinko::game
