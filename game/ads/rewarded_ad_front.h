#pragma once
// RewardedAdFront: something that can show a rewarded ad, as the catalogue's locked modes ask
// for one. The ad front (AdsController) is it; tests put their own in its place.
#include <functional>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
class World;
}

namespace vrinko::game {

// Something that can show a rewarded ad (the ad front implements it).
class RewardedAdFront : public Component {
 public:
  // What the whole run shares: the front in use (the ad front sets it when it is created).
  struct Shared {
    Handle<RewardedAdFront> Instance;
  };
  static Shared& shared(World& w);
  // True when a rewarded ad could be shown now.
  virtual bool HasRewardedAd() const = 0;
  // Shows one; completeMethod runs only when the reward was earned.
  virtual void ShowRewardedInterstitialAd(std::function<void()> completeMethod) = 0;
};

}  // namespace vrinko::game
