/*
 * Maps progress from 0 to 1 onto an eased value and translates curves to and from their names.
 * Most families are written once as an in curve: out() mirrors it and inOut() joins two half-size
 * copies, so changing an in curve changes all three forms. Bounce starts from its out form
 * instead, and in-out back has its own formula.
 */
#include "vrinko/core/easing.h"

#include <cmath>
#include <string>
#include <utility>

#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/easing_names.h"

namespace vrinko {

namespace {

constexpr double kPi = 3.14159265358979323846;

double outBounce(double t) {
  // n equals d squared, so the first parabola reaches exactly 1 at t = 1/d. The later ones are
  // centred at 1.5/d, 2.25/d and 2.625/d, and their offsets make neighbours meet at 1: at 2/d the
  // second gives 0.25 + 0.75.
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
  if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// In-curves of the polynomial families; the out and in-out forms are derived from them.
double inPow(double t, int n) { return std::pow(t, n); }

// With inQuad, t = 0.25 gives in(0.5) / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
double inOut(double t, double (*in)(double)) {
  return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

double inSine(double t) { return 1 - std::cos(t * kPi / 2); }
double inQuad(double t) { return inPow(t, 2); }
double inCubic(double t) { return inPow(t, 3); }
double inQuart(double t) { return inPow(t, 4); }
double inQuint(double t) { return inPow(t, 5); }
// The power alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to 0.
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2, 10 * t - 10); }
double inCirc(double t) { return 1 - std::sqrt(1 - t * t); }
double inBack(double t) {
  // c3 - c1 is 1, so the curve still ends at 1, but it dips below 0 on the way: about -0.088 at t
  // = 0.5.
  constexpr double c1 = 1.70158, c3 = c1 + 1;
  return c3 * t * t * t - c1 * t * t;
}
double inElastic(double t) {
  // The formula gives about -0.0005 at t = 0, so both ends are pinned to exact values.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr double c4 = 2 * kPi / 3;
  return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
}
double inBounce(double t) { return 1 - outBounce(1 - t); }

// With inQuad, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
double out(double t, double (*in)(double)) { return 1 - in(1 - t); }

}  // namespace

double ease(Ease e, double t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  switch (e) {
    // kDefaultEase must name a concrete curve; Ease::Default there would recurse without end.
    case Ease::Default: return ease(kDefaultEase, t);
    case Ease::Linear: return t;
    case Ease::InSine: return inSine(t);
    case Ease::OutSine: return out(t, inSine);
    case Ease::InOutSine: return inOut(t, inSine);
    case Ease::InQuad: return inQuad(t);
    case Ease::OutQuad: return out(t, inQuad);
    case Ease::InOutQuad: return inOut(t, inQuad);
    case Ease::InCubic: return inCubic(t);
    case Ease::OutCubic: return out(t, inCubic);
    case Ease::InOutCubic: return inOut(t, inCubic);
    case Ease::InQuart: return inQuart(t);
    case Ease::OutQuart: return out(t, inQuart);
    case Ease::InOutQuart: return inOut(t, inQuart);
    case Ease::InQuint: return inQuint(t);
    case Ease::OutQuint: return out(t, inQuint);
    case Ease::InOutQuint: return inOut(t, inQuint);
    case Ease::InExpo: return inExpo(t);
    case Ease::OutExpo: return t >= 1 ? 1 : out(t, inExpo);
    case Ease::InOutExpo: return t <= 0 ? 0 : (t >= 1 ? 1 : inOut(t, inExpo));
    case Ease::InCirc: return inCirc(t);
    case Ease::OutCirc: return out(t, inCirc);
    case Ease::InOutCirc: return inOut(t, inCirc);
    case Ease::InBack: return inBack(t);
    case Ease::OutBack: return out(t, inBack);
    case Ease::InOutBack: {
      // The larger constant deepens the overshoot: t = 0.25 gives about -0.100, where inOut with
      // inBack would give -0.044.
      constexpr double c2 = 1.70158 * 1.525;
      return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                     : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    case Ease::InElastic: return inElastic(t);
    case Ease::OutElastic: return out(t, inElastic);
    case Ease::InOutElastic: return inOut(t, inElastic);
    case Ease::InBounce: return inBounce(t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return inOut(t, inBounce);
  }
  // A value that matches no case eases linearly.
  return t;
}

// The match is exact, including case; an unknown name gives nullopt, so the caller picks the
// fallback.
std::optional<Ease> easeFromName(std::string_view name) {
  for (const auto& [value, n] : EnumNames<Ease>::values)
    if (name == n) return value;
  return std::nullopt;
}

const char* easeName(Ease e) {
  for (const auto& [value, n] : EnumNames<Ease>::values)
    if (value == e) return n;
  return "Default";
}

}  // namespace vrinko
