#pragma once
// The ad-break timer as the scene loader sees it: switched off on menu screens and restarted
// after each stage or soundboard load. The ad services provide the timer itself (TimerAds); until
// one exists in the run, the loader has nothing to switch.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
class World;
}

namespace vrinko::game {

class AdBreakTimer : public Component {
 public:
  // What the whole run shares: the timer in use; an implementation sets it when it is created.
  struct Shared {
    Handle<AdBreakTimer> instance;
  };
  static Shared& shared(World& w);

  virtual void DesableAdsTimer() = 0;
  virtual void EnableeAdsTimer() = 0;
};

}  // namespace vrinko::game
