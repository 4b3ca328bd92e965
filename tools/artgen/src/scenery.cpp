// Loose scenery that moves over a stage's background: a cloud that drifts across the sky and a
// tile of falling snow that scrolls (it repeats seamlessly in both directions).
#include <cmath>

#include "library.hpp"
#include "props.hpp"

namespace artgen {

namespace {

std::string driftingCloud() {
  Svg s(320, 160);
  cloud(s, PropStyle{Look::Cute}, 160, 100, 1.25);
  return s.str();
}

// Flakes of three sizes on a transparent 512 x 512 tile; a flake that crosses an edge is drawn
// again on the other side, so the tile joins itself when the scroller wraps it.
std::string snowfall() {
  constexpr double T = 512;
  Svg s(T, T);
  for (int i = 0; i < 46; ++i) {
    const double x = std::fmod(i * 173.0 + 37, T), y = std::fmod(i * 311.0 + 91, T);
    const double r = 3 + std::fmod(i * 5.0, 6);
    for (double dx : {-T, 0.0, T})
      for (double dy : {-T, 0.0, T})
        if (x + dx > -r && x + dx < T + r && y + dy > -r && y + dy < T + r)
          s.circle(x + dx, y + dy, r, Paint::solid(rgb(0xffffff)).alpha(0.55 + std::fmod(i * 0.13, 0.4)));
  }
  return s.str();
}

}  // namespace

int writeScenery(const std::string& artDir) {
  writeFile(artDir + "/scenery/cloud.svg", driftingCloud());
  writeFile(artDir + "/scenery/snowfall.svg", snowfall());
  return 2;
}

}  // namespace artgen
