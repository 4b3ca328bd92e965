/*
 * Tells the reflection builder which fields the tween and shake settings expose, with the shared
 * timing fields registered first by one common helper.
 */
#include "vrinko/tween/tween_settings.h"

#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/easing_names.h"

namespace vrinko {

namespace {
// A pointer to an inherited member has the base class's type, so each cast turns it into a member
// pointer of R, the type the builder is for.
template <class R>
void describeTiming(RecordBuilder<R>& b) {
  b.field("duration", static_cast<float R::*>(&R::duration));
  b.field("ease", static_cast<Ease R::*>(&R::ease));
  b.field("cycles", static_cast<int R::*>(&R::cycles));
  b.field("cycleMode", static_cast<CycleMode R::*>(&R::cycleMode));
  b.field("startDelay", static_cast<float R::*>(&R::startDelay));
  b.field("endDelay", static_cast<float R::*>(&R::endDelay));
  b.field("unscaledTime", static_cast<bool R::*>(&R::unscaledTime));
}
}  // namespace

template <class T>
void TweenSettingsOf<T>::describe(RecordBuilder<TweenSettingsOf<T>>& b) {
  describeTiming(b);
  b.field("startValue", &TweenSettingsOf<T>::startValue);
  b.field("endValue", &TweenSettingsOf<T>::endValue);
  b.field("fromCurrent", &TweenSettingsOf<T>::fromCurrent);
}

// describe is defined in this source file, so other files can link only against the value types
// instantiated here.
template struct TweenSettingsOf<float>;
template struct TweenSettingsOf<Vec2>;
template struct TweenSettingsOf<Vec3>;

void ShakeSettings::describe(RecordBuilder<ShakeSettings>& b) {
  describeTiming(b);
  b.field("strength", &ShakeSettings::strength);
  b.field("frequency", &ShakeSettings::frequency);
  b.field("falloff", &ShakeSettings::falloff);
}

}  // namespace vrinko
