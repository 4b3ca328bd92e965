#pragma once
// ConsentManager: asks the player once whether their data may be used for ads, keeps the answer
// in the store under "UserOptedOut" (1 opted out, 0 agreed, missing: not asked yet) and passes
// it to the ad SDK as its consent flag (granted unless the stored value is 1). At later starts the
// stored answer is applied before the callback runs and the panel stays hidden.
#include <functional>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Button;
}  // namespace vrinko

namespace vrinko::game {

class AdsMediation;

class ConsentManager : public Component {
 public:
  static constexpr const char* kKey = "UserOptedOut";

  Handle<Object> consentPanel;
  std::vector<Handle<Button>> agreeButton;
  std::vector<Handle<Button>> disagreeButton;
  // The wrapper whose SDK takes the flag (the one on this object when not wired).
  Handle<AdsMediation> adsMediation;

  void ShowConsentScreen(std::function<void()> callback);

  void awake() override;
  void onDisable() override;
  static void describe(TypeBuilder<ConsentManager>& b);

 private:
  void SetUserOptedOut(bool optedOut);
  void ApplyUserConsent();
};

}  // namespace vrinko::game
