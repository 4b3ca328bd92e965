#pragma once
// Rich-text runs: <b>...</b> and <color=#RRGGBB[AA]>...</color>; other text passes unchanged.
#include <optional>
#include <string>
#include <vector>

#include "vrinko/core/math.h"

namespace vrinko::render {

struct TextRun {
  std::string text;
  bool bold = false;
  std::optional<Color> color;
};

std::vector<TextRun> parseRichText(const std::string& text, bool rich, bool bold);
// "#RRGGBB" or "#RRGGBBAA" (or a few colour names); nothing when it is not a colour.
std::optional<Color> parseColorTag(const std::string& value);

}  // namespace vrinko::render
