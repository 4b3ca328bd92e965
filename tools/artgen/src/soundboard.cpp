// The soundboard's pictures (art/soundboard/): a pad per identity and look, idle and lit, the
// marks a pad wears while it waits, plays, is muted or soloed, the slot popup with its arrows
// and button glow, and the cards of the selection screen.
#include <cmath>
#include <string>

#include "library.hpp"
#include "performer.hpp"

namespace artgen {

namespace {

constexpr double kPad = 240;
constexpr double kRadius = 46;

Color padBack(const Identity& id, Look look) {
  return look == Look::Cute ? lighten(id.color, 0.55) : mix(rgb(0x1e1226), horrorTone(id.color), 0.35);
}

// The performer's face, cropped into a rounded square.
void padFace(Svg& svg, const Identity& id, const Grade& grade, double x, double y, double size) {
  const BodyGeometry body(id.shape);
  const double s = size / 240.0 * 1.05;
  const double focusY = body.eyeY() + 30;
  const double r = kRadius * size / kPad;
  svg.open("clip-path=\"" + svg.clipPath("<rect x=\"" + num(x + 10 * size / kPad) + "\" y=\"" + num(y + 10 * size / kPad) +
                                          "\" width=\"" + num(size - 20 * size / kPad) + "\" height=\"" +
                                          num(size - 20 * size / kPad) + "\" rx=\"" + num(r - 8) + "\"/>") +
           "\"");
  svg.openTransform(translate(x + size / 2 - 128 * s, y + size * 0.56 - focusY * s) + " scale(" + num(s) + ")");
  drawPerformer(svg, id, grade, FrameKey::Idle);
  svg.close();
  svg.close();
}

std::string padSvg(const Identity& id, Look look, bool lit) {
  Svg svg(kPad, kPad);
  const Grade grade{look, false};
  const Color back = padBack(id, look);
  const Color glow = look == Look::Cute ? rgb(0xfff3a0) : rgb(0xff3b4a);
  // Drop shadow, then the pad with a soft top light.
  svg.rect(8, 14, kPad - 16, kPad - 16, kRadius, Paint::solid(rgb(0x140c1c)).alpha(0.3));
  const Color top = lit ? lighten(back, look == Look::Cute ? 0.45 : 0.2) : lighten(back, 0.18);
  const Color bottom = lit ? back : darken(back, 0.12);
  svg.rect(8, 6, kPad - 16, kPad - 16, kRadius, Paint::url(svg.linear({{0, top}, {1, bottom}}, 0, 6, 0, kPad - 10)));
  padFace(svg, id, grade, 8, 6, kPad - 16);
  if (lit) {
    // Lit: a glowing rim and a little sound wave in the corner.
    svg.rect(8, 6, kPad - 16, kPad - 16, kRadius, Paint::line(glow, 10).alpha(0.95));
    svg.rect(2, 0, kPad - 4, kPad - 4, kRadius + 6, Paint::line(glow, 4).alpha(0.5));
    PathBuilder wave;
    wave.move(186, 30).quad(198, 44, 186, 58).move(198, 20).quad(218, 44, 198, 68);
    svg.path(wave, Paint::line(kInk, 12));
    svg.path(wave, Paint::line(glow, 6));
  } else {
    svg.rect(8, 6, kPad - 16, kPad - 16, kRadius, Paint::line(look == Look::Cute ? rgb(0xffffff) : rgb(0x5a2035), 6));
  }
  svg.rect(4, 2, kPad - 8, kPad - 8, kRadius + 2, Paint::line(kInk, 5));
  return svg.str();
}

// A dashed ring around a waiting pad (it turns while the pad waits for the next loop).
std::string waitingRingSvg() {
  Svg svg(kPad, kPad);
  svg.rect(6, 6, kPad - 12, kPad - 12, kRadius + 2, Paint::line(kInk, 14).with("stroke-dasharray=\"34 22\""));
  svg.rect(6, 6, kPad - 12, kPad - 12, kRadius + 2, Paint::line(rgb(0xffffff), 8).with("stroke-dasharray=\"34 22\""));
  return svg.str();
}

// Three dots under a waiting pad's face: "about to start".
std::string waitingDotsSvg() {
  Svg svg(120, 40);
  for (int i = 0; i < 3; ++i) {
    svg.circle(20 + i * 40, 20, 14, Paint::solid(kInk));
    svg.circle(20 + i * 40, 20, 9, Paint::solid(rgb(0xffffff)));
  }
  return svg.str();
}

std::string mutedOverlaySvg() {
  Svg svg(kPad, kPad);
  svg.rect(8, 6, kPad - 16, kPad - 16, kRadius, Paint::solid(rgb(0x1a1424)).alpha(0.62));
  // A speaker with a cross, in the middle of the pad.
  svg.openTransform(translate(56, 54) + " scale(1)");
  PathBuilder speaker;
  speaker.move(10, 44).line(38, 44).line(72, 14).line(72, 114).line(38, 84).line(10, 84).close();
  svg.path(speaker, Paint::line(kInk, 16));
  svg.path(speaker, Paint::solid(rgb(0xffffff)));
  PathBuilder x;
  x.move(90, 44).line(124, 84).move(124, 44).line(90, 84);
  svg.path(x, Paint::line(kInk, 24));
  svg.path(x, Paint::line(rgb(0xff5a6a), 11));
  svg.close();
  return svg.str();
}

// The solo badge: a gold star in a ring, worn by the one pad still heard.
std::string soloBadgeSvg() {
  Svg svg(96, 96);
  svg.circle(48, 50, 42, Paint::solid(rgb(0x140c1c)).alpha(0.3));
  svg.circle(48, 46, 42, Paint::url(svg.radial({{0, rgb(0xfff2a8)}, {1, rgb(0xf5b700)}}, 38, 32, 54)));
  svg.circle(48, 46, 42, Paint::line(kInk, 5));
  PathBuilder star;
  const double pi = 3.14159265358979;
  for (int i = 0; i < 10; ++i) {
    const double a = -pi / 2 + i * pi / 5;
    const double r = i % 2 == 0 ? 28 : 12;
    const double x = 48 + r * std::cos(a), y = 47 + r * std::sin(a);
    if (i == 0) star.move(x, y);
    else star.line(x, y);
  }
  star.close();
  svg.path(star, Paint::line(kInk, 8));
  svg.path(star, Paint::solid(rgb(0xffffff)));
  return svg.str();
}

std::string popupPanelSvg() {
  Svg svg(520, 200);
  svg.rect(6, 12, 508, 182, 44, Paint::solid(rgb(0x140c1c)).alpha(0.3));
  svg.rect(6, 4, 508, 182, 44, Paint::solid(rgb(0xffffff)));
  svg.rect(6, 4, 508, 182, 44, Paint::line(kInk, 6));
  return svg.str();
}

std::string arrowSvg(bool up) {
  Svg svg(64, 40);
  PathBuilder p;
  if (up) p.move(4, 38).line(32, 4).line(60, 38).close();
  else p.move(4, 2).line(32, 36).line(60, 2).close();
  svg.path(p, Paint::solid(rgb(0xffffff)));
  PathBuilder edge;
  if (up) edge.move(4, 38).line(32, 4).line(60, 38);
  else edge.move(4, 2).line(32, 36).line(60, 2);
  svg.path(edge, Paint::line(kInk, 6));
  return svg.str();
}

// The glow behind a popup button while pressing it would change something.
std::string buttonGlowSvg() {
  Svg svg(128, 128);
  svg.circle(64, 64, 60, Paint::url(svg.linear({{0, rgb(0xff7ac8)}, {0.5, rgb(0xff9a3c)}, {1, rgb(0xffd23c)}}, 0, 4, 0, 124)));
  svg.circle(64, 64, 60, Paint::line(kInk, 5));
  return svg.str();
}

// A popup button's plain round back, when its glow is off.
std::string buttonBackSvg() {
  Svg svg(128, 128);
  svg.circle(64, 64, 60, Paint::solid(rgb(0xb8b2c4)));
  svg.circle(64, 64, 60, Paint::line(kInk, 5));
  return svg.str();
}

// A selection card: a small board of pads in the look's colours.
std::string cardSvg(Look look, const char* const (&names)[6], Color sky, Color ground) {
  Svg svg(480, 300);
  svg.rect(0, 0, 480, 300, 36, Paint::url(svg.linear({{0, sky}, {1, ground}}, 0, 0, 0, 300)));
  const Grade grade{look, false};
  for (int i = 0; i < 6; ++i) {
    const Identity& id = identityByName(names[i]);
    const double x = 36 + (i % 3) * 144, y = 30 + (i / 3) * 132;
    svg.rect(x, y + 6, 120, 120, 24, Paint::solid(rgb(0x140c1c)).alpha(0.3));
    svg.rect(x, y, 120, 120, 24, Paint::solid(padBack(id, look)));
    padFace(svg, id, grade, x, y, 120);
    svg.rect(x, y, 120, 120, 24, Paint::line(kInk, 4));
  }
  svg.rect(3, 3, 474, 294, 34, Paint::line(kInk, 6));
  return svg.str();
}

// The refresh glyph: a circular arrow, white with a dark outline like the other glyphs.
std::string refreshSvg() {
  Svg svg(128, 128);
  PathBuilder arc;
  arc.move(98, 44).arc(38, 38, 0, true, false, 100, 78);
  svg.path(arc, Paint::line(kInk, 28));
  svg.path(arc, Paint::line(rgb(0xffffff), 14));
  PathBuilder head;
  head.move(80, 22).line(112, 26).line(104, 58).close();
  svg.path(head, Paint::line(kInk, 14));
  svg.path(head, Paint::solid(rgb(0xffffff)));
  return svg.str();
}

}  // namespace

int writeSoundboard(const std::string& artDir) {
  const std::string dir = artDir + "/soundboard/";
  int count = 0;
  auto write = [&](const std::string& name, const std::string& svg) {
    writeFile(dir + name, svg);
    ++count;
  };
  for (const Identity& id : identities())
    for (Look look : {Look::Cute, Look::Horror})
      for (bool lit : {false, true})
        write(std::string("pad_") + id.name + "_" + lookName(look) + "_" + (lit ? "lit" : "idle") + ".svg",
              padSvg(id, look, lit));
  write("waiting_ring.svg", waitingRingSvg());
  write("waiting_dots.svg", waitingDotsSvg());
  write("muted_overlay.svg", mutedOverlaySvg());
  write("solo_badge.svg", soloBadgeSvg());
  write("popup_panel.svg", popupPanelSvg());
  write("popup_arrow_up.svg", arrowSvg(true));
  write("popup_arrow_down.svg", arrowSvg(false));
  write("button_glow.svg", buttonGlowSvg());
  write("button_back.svg", buttonBackSvg());
  write("icon_refresh.svg", refreshSvg());
  const char* const cute[6] = {"Orange", "Purple", "Blue", "Yellow", "Red", "Pink"};
  const char* const dark[6] = {"Black", "Gold", "Green", "Lime", "Gizmet", "Siver"};
  const char* const night[6] = {"SkyBlue", "Tan", "White", "Barkel", "Zestor", "Daybo"};
  write("card_cute.svg", cardSvg(Look::Cute, cute, rgb(0x8fd8ff), rgb(0xc8f2c0)));
  write("card_dark.svg", cardSvg(Look::Horror, dark, rgb(0x2a1438), rgb(0x5a1a2a)));
  write("card_night.svg", cardSvg(Look::Cute, night, rgb(0x1c2a6a), rgb(0x6a4aa8)));
  return count;
}

}  // namespace artgen
