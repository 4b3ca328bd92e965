// Stage backgrounds: one pair (cute, horror) per stage mode, and a plain curtained stage.
#include "library.hpp"
#include "themes.hpp"

namespace artgen {

// Draws each stage of the table twice, cute first and then horror, on a fresh canvas of stage
// size, and writes it below artDir under a name such as bg_Original_cute.svg. Eleven rows give a
// count of 22. Only themes with a row here get a background.
int writeBackgrounds(const std::string& artDir) {
  const struct {
    const char* name;
    Theme theme;
  } stages[] = {{"Original", Theme::Original}, {"Zindle", Theme::Zindle}, {"Kelv3", Theme::Kelv3},
                {"Drema", Theme::Drema},       {"Pupsa", Theme::Pupsa},   {"Snorvel", Theme::Snorvel},
                {"Mullox", Theme::Mullox},     {"Fradel", Theme::Fradel}, {"Kelv5", Theme::Kelv5},
                {"Trebbo", Theme::Trebbo},     {"generic", Theme::Generic}};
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
