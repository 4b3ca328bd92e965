#pragma once
// Per-screen banner switches. ShowAndHideBanner asks the ad front to show or hide the banner each
// time its object is enabled (showBanner is set per screen). ShowSafeBanner shows its Banner
// strip on screens that are not wide (aspect at most 1.45, such as 4:3) and never hides it.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class ShowAndHideBanner : public Component {
 public:
  bool showBanner = true;
  void onEnable() override;
  static void describe(TypeBuilder<ShowAndHideBanner>& b);
};

class ShowSafeBanner : public Component {
 public:
  static constexpr float kMaxAspect = 1.45f;
  Handle<Object> Banner;
  void onEnable() override;
  static void describe(TypeBuilder<ShowSafeBanner>& b);
};

}  // namespace vrinko::game
