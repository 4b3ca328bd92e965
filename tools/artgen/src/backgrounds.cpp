// Stage backgrounds for the modes that re-dress their stage, and a plain one for the rest.
#include "library.hpp"
#include "themes.hpp"

namespace artgen {

int writeBackgrounds(const std::string& artDir) {
  const struct {
    const char* name;
    Theme theme;
  } stages[] = {{"Original", Theme::Original}, {"Zindle", Theme::Zindle},   {"Drema", Theme::Drema},
                {"Pupsa", Theme::Pupsa},       {"Snorvel", Theme::Snorvel}, {"generic", Theme::Generic}};
  int count = 0;
  for (const auto& stage : stages) {
    for (Look look : {Look::Cute, Look::Horror}) {
      Svg svg(kStageWidth, kStageHeight);
      drawTheme(svg, stage.theme, look);
      writeFile(artDir + "/backgrounds/bg_" + stage.name + "_" + lookName(look) + ".svg", svg.str());
      ++count;
    }
  }
  return count;
}

}  // namespace artgen
