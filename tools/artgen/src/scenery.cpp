// Loose scenery that moves over a stage's background: a cloud that drifts across the sky, a tile
// of falling snow that scrolls (it repeats seamlessly in both directions), the evening star and
// the red moon of the night city, the eyes that blink in the dark wood, and the crowds that cheer
// in front of a stage.
#include <algorithm>
#include <cmath>
#include <vector>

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

// The first star of the evening: a four-pointed glint in a soft halo.
std::string eveningStar() {
  Svg s(128, 128);
  s.circle(64, 64, 60, Paint::url(s.radial({{0, rgb(0xfff6c8), 0.55}, {1, rgb(0xfff6c8), 0}}, 64, 64, 60)));
  twinkle(s, rgb(0xfff8e0), 64, 64, 44, 0.95);
  twinkle(s, rgb(0xffffff), 64, 64, 18, 1);
  return s.str();
}

// Over the horror city: the moon as a watching eye, red-rimmed.
std::string bloodMoon() {
  Svg s(256, 256);
  moon(s, PropStyle{Look::Horror}, 128, 128, 64);
  return s.str();
}

// A pair of eyes in the dark, open, half shut or shut: a stepping background blinks through them.
std::string darkEyes(double openness) {
  Svg s(256, 128);
  if (openness <= 0) {
    for (int side : {-1, 1}) {
      PathBuilder lid;
      lid.move(128 + side * 41 - 26, 64).quad(128 + side * 41, 72, 128 + side * 41 + 26, 64);
      s.path(lid, Paint::line(rgb(0xff2a2a), 4).alpha(0.55));
    }
    return s.str();
  }
  s.openTransform(scaleAbout(1, openness, 128, 64));
  glowingEyes(s, 128, 64, 26);
  s.close();
  return s.str();
}

// A row of fans seen from behind, arms up, in the stage's light: heads and shoulders of varied
// sizes, some waving, some with a glow stick. `candy` picks the candy palette or the desert one,
// dark enough to stand as silhouettes on the horror stage too (the audience stays for it).
// 12 units wide as the stages show it, so that it stays inside the tray's straight top edge on
// the narrowest screen of the 16:9 camera (6.6 units each side of the middle at an aspect of
// 1.46), tilted by the dance too: the tray's round corners would show it beside them. Every fan
// stands whole inside the picture, so the crowd ends in a fan and not in a cut.
std::string crowd(bool candy) {
  constexpr double W = 1200, H = 300;
  Svg s(W, H);
  const std::vector<Color> tones = candy ? std::vector<Color>{rgb(0x8a4a9a), rgb(0xb0508a), rgb(0x6a4aa0), rgb(0x9a3a7a)}
                                         : std::vector<Color>{rgb(0x4a2a22), rgb(0x5a3024), rgb(0x3e2420), rgb(0x52301e)};
  const Color glow = candy ? rgb(0x8affd8) : rgb(0xffe070);
  for (int row = 0; row < 2; ++row) {
    const int n = row == 0 ? 13 : 11;
    for (int i = 0; i < n; ++i) {
      const double step = W / n;
      const double r = (row == 0 ? 34 : 42) + std::fmod(i * 13.0, 9);
      // A fan's body, or its waving arm and glow stick, reaches this far either side.
      const double reach = r * 1.25 + 10;
      const double x =
          std::clamp(step * (i + 0.5) + (row == 0 ? 0 : step * 0.5) + std::fmod(i * 37.0, 23) - 11, reach, W - reach);
      const double base = row == 0 ? 230 : H + 10;
      const Color c = tones[static_cast<std::size_t>((i + row) % tones.size())];
      const Color body = row == 0 ? c : rgb(0x2a1a2a);
      if (i % 3 == 1) {
        const double side = (i % 2 == 0) ? 1 : -1;
        PathBuilder arm;
        arm.move(x + side * r * 0.6, base - r * 1.6).line(x + side * r * 1.2, base - r * 3.3);
        s.path(arm, Paint::line(body, 14));
        if (i % 2 == 1) s.circle(x + side * r * 1.25, base - r * 3.5, 9, Paint::solid(glow).alpha(0.9));
      }
      s.ellipse(x, base, r * 1.25, r * 1.5, Paint::solid(body));
      s.circle(x, base - r * 1.75, r * 0.8, Paint::solid(body));
    }
  }
  return s.str();
}

}  // namespace

int writeScenery(const std::string& artDir) {
  writeFile(artDir + "/scenery/cloud.svg", driftingCloud());
  writeFile(artDir + "/scenery/snowfall.svg", snowfall());
  writeFile(artDir + "/scenery/evening_star.svg", eveningStar());
  writeFile(artDir + "/scenery/blood_moon.svg", bloodMoon());
  writeFile(artDir + "/scenery/eyes_open.svg", darkEyes(1));
  writeFile(artDir + "/scenery/eyes_half.svg", darkEyes(0.45));
  writeFile(artDir + "/scenery/eyes_shut.svg", darkEyes(0));
  writeFile(artDir + "/scenery/crowd_candy.svg", crowd(true));
  writeFile(artDir + "/scenery/crowd_desert.svg", crowd(false));
  return 9;
}

}  // namespace artgen
