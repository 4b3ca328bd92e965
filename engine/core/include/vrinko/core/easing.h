#pragma once
// Easing curves shared by tweens and animation keys: f(0) = 0 and f(1) = 1; back and elastic
// overshoot in between.
#include <optional>
#include <string_view>

namespace vrinko {

enum class Ease {
  Default,  // the tween facility's default: OutQuad
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value of progress t (clamped to [0, 1]).
double ease(Ease e, double t);

// "OutQuad", "Linear", ... (the enumerator names); nullopt for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);
const char* easeName(Ease e);

}  // namespace vrinko
