// Pictures of the horror switch: the black cover, the jumpscare face, the vignette shown while
// the black icon is dragged, the dark layer an icon wears on the horror stage, and the Drema
// stage's own way into horror, the dream turning bad.
#include <algorithm>
#include <cmath>

#include "library.hpp"
#include "performer.hpp"
#include "props.hpp"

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

// While the black icon is carried: the screen's edges darken into a red glow, the middle stays
// clear so the stage can still be seen, and two eyes watch from the dark corners.
std::string dragVignette() {
  Svg s(1920, 1080);
  s.rect(0, 0, 1920, 1080, 0,
         Paint::url(s.radial({{0.45, rgb(0x12000a), 0}, {0.8, rgb(0x2a0210), 0.55}, {1, rgb(0x0a0006), 0.92}}, 960, 540,
                             1120)));
  s.rect(0, 0, 1920, 1080, 0,
         Paint::url(s.radial({{0.7, rgb(0xff1030), 0}, {1, rgb(0xff1030), 0.28}}, 960, 540, 1100)));
  const std::string glow = s.blur(6);
  for (const auto& [x, y] : {std::pair{150.0, 150.0}, std::pair{1770.0, 930.0}}) {
    for (double dx : {-34.0, 34.0}) {
      s.ellipse(x + dx, y, 20, 12, Paint::solid(rgb(0xff2a3a)).alpha(0.8).with("filter=\"" + glow + "\""));
      s.circle(x + dx, y, 5, Paint::solid(rgb(0xffe0a0)));
    }
  }
  return s.str();
}

// Laid over an icon's badge on the horror stage: a shadow that closes in from the rim, with a
// thin red ring.
std::string iconDarkLayer() {
  Svg s(128, 128);
  s.circle(64, 64, 60,
           Paint::url(s.radial({{0.35, rgb(0x000000), 0}, {0.85, rgb(0x0c0008), 0.45}, {1, rgb(0x000000), 0.75}}, 64,
                               64, 60)));
  s.circle(64, 64, 57, Paint::line(rgb(0xd01020), 3).alpha(0.7));
  return s.str();
}

// Drema's transition veil, up for seven seconds while the stage turns: the night closes in from
// the edges in swirls of violet, the crescent moon opens into a red eye, and the stars fall. The
// middle stays half clear, so the horror stage can be seen coming through.
std::string dremaTransition() {
  Svg s(1920, 1080);
  s.rect(0, 0, 1920, 1080, 0,
         Paint::url(s.radial({{0.25, rgb(0x1a0830), 0.35}, {0.7, rgb(0x240a3c), 0.8}, {1, rgb(0x08020e), 0.97}}, 960, 560,
                             1150)));
  for (int i = 0; i < 6; ++i) {
    const double r = 380 + i * 120;
    s.ellipse(960, 560, r * 1.5, r * 0.8, Paint::line(rgb(0x9a6ae0), 10 - i).alpha(0.32 - i * 0.04));
  }
  const PropStyle horror{Look::Horror};
  moon(s, horror, 960, 250, 120);
  for (int i = 0; i < 14; ++i) {
    const double x = 120 + std::fmod(i * 331.0, 1680), y = 120 + std::fmod(i * 197.0, 860);
    PathBuilder trail;
    trail.move(x, y).line(x - 60, y - 90);
    s.path(trail, Paint::line(rgb(0xffb0c8), 4).alpha(0.35));
    twinkle(s, rgb(0xffd0e0), x, y, 14, 0.8);
  }
  return s.str();
}

// The static a haunted set shows while the black icon is carried on some stages: grey snow in
// flecks and scanlines, thin in the middle so the stage shows through, with a red roll bar.
std::string staticFx() {
  Svg s(1920, 1080);
  s.rect(0, 0, 1920, 1080, 0,
         Paint::url(s.radial({{0.4, rgb(0x101014), 0.1}, {1, rgb(0x060608), 0.85}}, 960, 540, 1120)));
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xffff) / 65535.0;
  };
  for (int i = 0; i < 700; ++i) {
    const double x = next() * 1920, y = next() * 1080;
    const double edge = std::min(1.0, std::hypot((x - 960) / 960, (y - 540) / 540));
    const double grey = 0.55 + next() * 0.45;
    const auto v = static_cast<unsigned>(grey * 255);
    s.rect(x, y, 6 + next() * 22, 3 + next() * 4, 0, Paint::solid(rgb(v << 16 | v << 8 | v)).alpha(0.15 + 0.6 * edge));
  }
  for (int y = 0; y < 1080; y += 9) s.rect(0, y, 1920, 3, 0, Paint::solid(rgb(0x000000)).alpha(0.22));
  s.rect(0, 700, 1920, 70, 0, Paint::url(s.linear({{0, rgb(0xff1030), 0}, {0.5, rgb(0xff1030), 0.22}, {1, rgb(0xff1030), 0}}, 0, 700, 0, 770)));
  return s.str();
}

}  // namespace

int writePanels(const std::string& artDir) {
  writeFile(artDir + "/panels/black_panel.svg", blackPanel());
  writeFile(artDir + "/panels/jumpscare.svg", jumpscare());
  writeFile(artDir + "/panels/drag_fx.svg", dragVignette());
  writeFile(artDir + "/icons/icon_dark_layer.svg", iconDarkLayer());
  writeFile(artDir + "/panels/drema_transition.svg", dremaTransition());
  writeFile(artDir + "/panels/static_fx.svg", staticFx());
  return 6;
}

}  // namespace artgen
