/*
 * Pairs each Ease value with its spelling in a compile-time table, which code generic over enums
 * reaches by naming EnumNames for the enum type.
 */
#pragma once
// Scene files name easing curves by their enumerator names ("OutBack"). Include together with
// reflect_codec.h where Ease fields are read.
#include <utility>

#include "vrinko/core/easing.h"

namespace vrinko {

// Has no body here, so using the names of an enum without a visible specialization fails to
// compile.
template <class E>
struct EnumNames;

template <>
struct EnumNames<Ease> {
  // Nothing ties these rows to the enum: a new Ease enumerator compiles without one, so its row
  // must be added by hand. "Default" pairs with Ease::Default, not Ease::OutQuad, which keeps the
  // two distinct by name.
  static constexpr std::pair<Ease, const char*> values[] = {
      {Ease::Default, "Default"},     {Ease::Linear, "Linear"},
      {Ease::InSine, "InSine"},       {Ease::OutSine, "OutSine"},       {Ease::InOutSine, "InOutSine"},
      {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},       {Ease::InOutQuad, "InOutQuad"},
      {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},     {Ease::InOutCubic, "InOutCubic"},
      {Ease::InQuart, "InQuart"},     {Ease::OutQuart, "OutQuart"},     {Ease::InOutQuart, "InOutQuart"},
      {Ease::InQuint, "InQuint"},     {Ease::OutQuint, "OutQuint"},     {Ease::InOutQuint, "InOutQuint"},
      {Ease::InExpo, "InExpo"},       {Ease::OutExpo, "OutExpo"},       {Ease::InOutExpo, "InOutExpo"},
      {Ease::InCirc, "InCirc"},       {Ease::OutCirc, "OutCirc"},       {Ease::InOutCirc, "InOutCirc"},
      {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},       {Ease::InOutBack, "InOutBack"},
      {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
      {Ease::InBounce, "InBounce"},   {Ease::OutBounce, "OutBounce"},   {Ease::InOutBounce, "InOutBounce"},
  };
};

}  // namespace vrinko
