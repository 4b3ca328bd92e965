// Full-screen panels of the horror switch: the black cover and the jumpscare face.
#include "library.hpp"
#include "performer.hpp"

namespace artgen {

namespace {

std::string blackPanel() {
  Svg s(1920, 1080);
  s.rect(0, 0, 1920, 1080, 0, Paint::solid(rgb(0x000000)));
  return s.str();
}

// The evil black performer, far too close, with its mouth wide open.
std::string jumpscare() {
  Svg s(1920, 1080);
  s.rect(0, 0, 1920, 1080, 0, Paint::url(s.radial({{0, rgb(0x7a0a18)}, {0.6, rgb(0x2a0208)}, {1, rgb(0x000000)}}, 960, 540, 1100)));
  const Identity& black = identityByName("Black");
  const double scale = 5.4;
  s.openTransform(translate(960 - 128 * scale, 600 - 210 * scale) + " scale(" + num(scale) + ")");
  drawPerformer(s, black, Grade{Look::Horror, false}, FrameKey::MouthWide);
  s.close();
  // A red flash around the edges.
  s.rect(0, 0, 1920, 1080, 0, Paint::url(s.radial({{0.5, rgb(0xff0a1a), 0}, {1, rgb(0xff0a1a), 0.55}}, 960, 540, 1150)));
  return s.str();
}

}  // namespace

int writePanels(const std::string& artDir) {
  writeFile(artDir + "/panels/black_panel.svg", blackPanel());
  writeFile(artDir + "/panels/jumpscare.svg", jumpscare());
  return 2;
}

}  // namespace artgen
