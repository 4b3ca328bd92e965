// Stage scenery per mode theme, drawn on the 2560 x 1080 stage canvas. The important props sit
// inside the middle 1440 units so that 4:3, 16:9 and 2.1:1 crops all look right.
#pragma once

#include <array>

#include "identities.hpp"
#include "svg.hpp"

namespace artgen {

inline constexpr double kStageWidth = 2560;
inline constexpr double kStageHeight = 1080;
inline constexpr double kFloorY = 800;

// One theme per stage mode, in the order of the mode enumeration, plus a plain stage.
enum class Theme { Original, Zindle, Kelv3, Drema, Pupsa, Snorvel, Mullox, Fradel, Kelv5, Trebbo, Generic };
inline constexpr std::array<const char*, 10> kModeNames = {"Original", "Zindle", "Kelv3",  "Drema", "Pupsa",
                                                           "Snorvel",  "Mullox", "Fradel", "Kelv5", "Trebbo"};

void drawTheme(Svg& svg, Theme theme, Look look);

}  // namespace artgen
