/*
 * Specialises EnumNames with a table of value and name pairs for each enumeration, so that a field
 * reader can translate between the two without a switch per type.
 */
#pragma once
// Scene names of the toolkit's enumerations (for the type registry's field readers).
#include "vrinko/core/reflect_codec.h"
#include "vrinko/ui/graphic.h"

namespace vrinko {

template <>
struct EnumNames<ImageType> {
  static constexpr std::pair<ImageType, const char*> values[] = {
      {ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<FillMethod, const char*> values[] = {
      {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}, {FillMethod::Radial360, "Radial360"}};
};
// What an origin means depends on the fill method: in the painter, Start keeps the left part of a
// horizontal fill and the bottom part of a vertical one, and a radial fill does not read it.
template <>
struct EnumNames<FillOrigin> {
  static constexpr std::pair<FillOrigin, const char*> values[] = {{FillOrigin::Start, "Start"}, {FillOrigin::End, "End"}};
};
// The painter derives row and column from the numeric value of an anchor, not from its place in
// this table.
template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<TextAnchor, const char*> values[] = {
      {TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"},
      {TextAnchor::UpperRight, "UpperRight"},   {TextAnchor::MiddleLeft, "MiddleLeft"},
      {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"},
      {TextAnchor::LowerRight, "LowerRight"}};
};

}  // namespace vrinko
