// Catalogue pictures: a crop of the mode's stage with three performers singing on it.
#include "library.hpp"
#include "performer.hpp"
#include "themes.hpp"

namespace artgen {

namespace {

constexpr double kPictureWidth = 512, kPictureHeight = 320;

struct Cast {
  const char* a;
  const char* b;
  const char* c;
};

// Each mode shows a different trio so the catalogue does not repeat itself.
constexpr Cast kCasts[10] = {{"Orange", "Blue", "Yellow"}, {"Pink", "Black", "Lime"},    {"Purple", "SkyBlue", "Red"},
                             {"Daybo", "White", "Siver"},  {"Gizmet", "SkyBlue", "Pink"}, {"White", "Red", "Blue"},
                             {"Green", "Zestor", "Gold"},  {"Tan", "Orange", "Barkel"},   {"Siver", "Purple", "Lime"},
                             {"Brown", "Gold", "Zestor"}};

std::string modePicture(int mode) {
  Svg s(kPictureWidth, kPictureHeight);
  // The stage is 1080 high; show its middle at the picture's height.
  const double k = kPictureHeight / kStageHeight;
  const double cropX = kStageWidth / 2 - kPictureWidth / k / 2;
  s.open("clip-path=\"" + s.clipPath("<rect width=\"512\" height=\"320\"/>") + "\"");
  s.openTransform("scale(" + num(k) + ") " + translate(-cropX, 0));
  drawTheme(s, static_cast<Theme>(mode), Look::Cute);
  s.close();
  const char* cast[] = {kCasts[mode].a, kCasts[mode].b, kCasts[mode].c};
  const FrameKey keys[] = {FrameKey::LeanLeft, FrameKey::MouthWide, FrameKey::LeanRight};
  const double floorY = kFloorY * k + 22;
  for (int i = 0; i < 3; ++i) {
    const double scale = i == 1 ? 0.6 : 0.5;
    const double x = kPictureWidth / 2 + (i - 1) * 130;
    s.openTransform(translate(x - 128 * scale, floorY - 384 * scale) + " scale(" + num(scale) + ")");
    drawPerformer(s, identityByName(cast[i]), Grade{}, keys[i]);
    s.close();
  }
  s.close();
  return s.str();
}

}  // namespace

int writeModePictures(const std::string& artDir) {
  for (int mode = 0; mode < 10; ++mode) {
    writeFile(artDir + "/modes/mode_" + kModeNames[static_cast<size_t>(mode)] + ".svg", modePicture(mode));
  }
  return 10;
}

}  // namespace artgen
