/*
 * Paints the backdrop of a stage theme into an Svg. The entry point picks a colour set for the
 * theme and look, lays the sky, covers its lower part with the floor, adds the props of one theme
 * and finishes with a dark overlay for the horror look. Shapes stack in the order they are drawn,
 * so the order of calls decides what hides what, both between the layers and inside a theme. The
 * props share a small style value holding the look, from which they get their toned fill and
 * outline colours.
 */
#include "themes.hpp"

#include <cmath>

#include "props.hpp"

namespace artgen {

namespace {

// F is the horizon at 800, which leaves 280 units of floor below it, and C is the middle of the
// stage at 1280. Layouts below that look symmetrical are mirrored about C.
constexpr double W = kStageWidth, H = kStageHeight, F = kFloorY, C = kStageWidth / 2;

struct Palette {
  Color skyTop, skyBottom, floorTop, floorBottom;
};

// The switch has no default, so a compiler can warn when a new theme has no colours here. The
// empty palette after it is reached only by a value outside the enumeration.
Palette cutePalette(Theme t) {
  switch (t) {
    case Theme::Original: return {rgb(0x7fd0ff), rgb(0xe6f8ff), rgb(0xf0b878), rgb(0xc98a52)};
    case Theme::Zindle: return {rgb(0xffb0da), rgb(0xfff0f7), rgb(0xb8f0dc), rgb(0x7fd8b8)};
    case Theme::Kelv3: return {rgb(0xff8fa8), rgb(0xffd38a), rgb(0x8a7fa8), rgb(0x5e5680)};
    case Theme::Drema: return {rgb(0x2e2a78), rgb(0x9a7fe0), rgb(0x7e6cc8), rgb(0x54479a)};
    case Theme::Pupsa: return {rgb(0x5fd0e0), rgb(0xc2feef), rgb(0xf6dfa8), rgb(0xe0bf7a)};
    case Theme::Snorvel: return {rgb(0xa8dcff), rgb(0xf2fbff), rgb(0xffffff), rgb(0xd2e4f4)};
    case Theme::Mullox: return {rgb(0x9fe8b8), rgb(0xf0ffd8), rgb(0x7ccf5a), rgb(0x4f9e3a)};
    case Theme::Fradel: return {rgb(0xffb870), rgb(0xfff0c8), rgb(0xf8d890), rgb(0xe0b060)};
    case Theme::Kelv5: return {rgb(0x0e0a36), rgb(0x4a3aa0), rgb(0x9a92b8), rgb(0x6a6290)};
    case Theme::Trebbo: return {rgb(0xffbf8a), rgb(0xffeedc), rgb(0xc98a52), rgb(0x9a6036)};
    case Theme::Generic: return {rgb(0xa99cff), rgb(0xffe1f0), rgb(0x6a5aa0), rgb(0x463a78)};
  }
  return {};
}

// Apart from Pupsa, which has fixed colours, horror palettes derive from the cute one. Editing a
// cute skyBottom or floor colour therefore changes the horror picture too, while a cute skyTop
// does not reach it.
Palette horrorPalette(Theme t) {
  if (t == Theme::Pupsa) return {rgb(0x010630), rgb(0x011594), rgb(0x2a2440), rgb(0x120e22)};
  const Palette c = cutePalette(t);
  return {rgb(0x0e0614), mix(darken(horrorTone(c.skyBottom), 0.5), rgb(0x8a1020), 0.55),
          darken(horrorTone(c.floorTop), 0.55), darken(horrorTone(c.floorBottom), 0.7)};
}

void skyAndFloor(Svg& s, const Palette& p, Look look) {
  // The rectangle covers the full stage, but the gradient ends at F, so the sky reaches skyBottom
  // right at the horizon. floorBand later covers the part below.
  s.rect(0, 0, W, H, 0, Paint::url(s.linear({{0, p.skyTop}, {1, p.skyBottom}}, 0, 0, 0, F)));
  // The first glow is a circle squashed to 0.37 of its height about the horizon, so its radius of
  // 1400 reaches only 518 units up, to y 282.
  if (look == Look::Horror) {
    // A red glow on the horizon behind the stage.
    s.circle(C, F, 1400, Paint::url(s.radial({{0, rgb(0xff2a30), 0.45}, {1, rgb(0xff2a30), 0}}, C, F, 1400)).with("transform=\"" + scaleAbout(1, 0.37, C, F) + "\""));
    // The second glow is round and centred at y 740. What falls below F is hidden once floorBand
    // is painted.
    s.ellipse(C, F - 60, 900, 900, Paint::url(s.radial({{0, rgb(0xc0182a), 0.35}, {1, rgb(0xc0182a), 0}}, C, F - 60, 900)));
  }
}

void floorBand(Svg& s, const Palette& p, Look look) {
  s.rect(0, F, W, H - F, 0, Paint::url(s.linear({{0, p.floorTop}, {1, p.floorBottom}}, 0, F, 0, H)));
  // This strip runs from y 794 to 808 and hides the seam between sky and floor.
  s.rect(0, F - 6, W, 14, 0, Paint::solid(look == Look::Horror ? rgb(0x0a0510) : darken(p.floorTop, 0.35)));
  // A pale pool of light on the floor between y 860 and 1000, much fainter in horror so the floor
  // stays dark.
  s.ellipse(C, F + 130, 900, 70, Paint::solid(rgb(0xffffff)).alpha(look == Look::Horror ? 0.05 : 0.18));
}

void vignette(Svg& s, Look look) {
  if (look != Look::Horror) return;
  // The gradient radius is about 1587, so the picture stays clear up to 0.45 of that, some 714
  // units from the centre. The bottom corners are about 1366 away and the top ones about 1411, so
  // the darkening there stops near 0.6 instead of reaching 0.75.
  s.rect(0, 0, W, H, 0, Paint::url(s.radial({{0.45, rgb(0x000000), 0}, {1, rgb(0x050008), 0.75}}, C, H * 0.55, W * 0.62)));
  // Low red fog over the floor.
  s.rect(0, F - 120, W, 260, 0, Paint::url(s.linear({{0, rgb(0x8a1020), 0}, {0.5, rgb(0x8a1020), 0.28}, {1, rgb(0x8a1020), 0}}, 0, F - 120, 0, F + 140)));
}

// Positions come from multiples of the index wrapped by fmod, so they look scattered yet repeat
// exactly on each run. With maxY 560, star 7 lands at x 2910 - 2560 = 350 and y 40 + 494 = 534,
// with r 7. maxY must be greater than 40, since it sets the range y wraps in.
void stars(Svg& s, Look look, int count, double maxY) {
  for (int i = 0; i < count; ++i) {
    const double x = std::fmod(i * 397.0 + 131, W), y = 40 + std::fmod(i * 211.0 + 57, maxY - 40);
    const double r = 6 + std::fmod(i * 7.0, 12);
    twinkle(s, look == Look::Horror ? rgb(0xff6a6a) : rgb(0xfff8d0), x, y, r, 0.85);
  }
}

void original(Svg& s, const PropStyle& st) {
  if (st.horror()) {
    sun(s, st, 1900, 240, 110);
  } else {
    sun(s, st, 1900, 230, 110);
  }
  cloud(s, st, 520, 230, 1.3);
  cloud(s, st, 1240, 150, 1.0);
  cloud(s, st, 2260, 320, 1.2);
  hill(s, st, 300, F, 900, 260, rgb(0x7fd67a));
  hill(s, st, 2300, F, 1000, 300, rgb(0x6cc96c));
  // The low middle hill comes after the two side hills, so it overlaps their inner slopes.
  hill(s, st, 1300, F, 1400, 180, rgb(0x94e08a));
  roundTree(s, st, 200, F, 380);
  roundTree(s, st, 2380, F, 420);
  bunting(s, st, 320, 1280, 90, 90);
  // Both spans use x 1280 and height 90 where they meet, so they read as one garland.
  bunting(s, st, 1280, 2240, 90, 90);
  speaker(s, st, 640, F + 20, 200, 330, true);
  speaker(s, st, 1920, F + 20, 200, 330, false);
}

void zindle(Svg& s, const PropStyle& st) {
  cloud(s, st, 700, 220, 1.1);
  cloud(s, st, 1900, 170, 1.3);
  hill(s, st, 400, F, 1100, 240, rgb(0xffc2e0));
  hill(s, st, 2200, F, 1100, 280, rgb(0xc8b4ff));
  hill(s, st, 1300, F, 1300, 150, rgb(0xa8ecd8));
  // Props placed at F + 10 stand at y 810, just past the dark edge strip, which ends at 808.
  gumdrop(s, st, 280, F + 10, 90, rgb(0x7fd8ff));
  gumdrop(s, st, 2290, F + 10, 100, rgb(0xffd84a));
  lollipop(s, st, 420, F + 10, 620, rgb(0xff5c8a));
  lollipop(s, st, 2150, F + 10, 660, rgb(0x8a6cff));
  lollipop(s, st, 760, F + 10, 420, rgb(0x3fcfb0));
  lollipop(s, st, 1820, F + 10, 440, rgb(0xffa33b));
  candyCane(s, st, 600, F + 10, 360, false);
  candyCane(s, st, 1980, F + 10, 380, true);
}

void kelv3(Svg& s, const PropStyle& st) {
  sun(s, st, 1280, 560, 170);
  const Color back = rgb(0x9a7fc0), front = rgb(0x6a5a9a);
  // The back row is drawn first and based 40 units higher, which gives depth. Heights vary through
  // fmod: building 3 gets 300 + 411 mod 260 = 451.
  for (int i = 0; i < 9; ++i) building(s, st, 160 + i * 290, F - 40, 220, 300 + std::fmod(i * 137.0, 260), back, i);
  // The front row passes i + 20 as its last argument, so its numbers do not coincide with the 0 to
  // 8 of the back row.
  for (int i = 0; i < 6; ++i) building(s, st, 330 + i * 380, F, 260, 200 + std::fmod(i * 91.0, 200), front, i + 20);
  bunting(s, st, 400, 2160, 110, 60);
}

void drema(Svg& s, const PropStyle& st) {
  stars(s, st.look, 38, 560);
  moon(s, st, 1880, 250, 120);
  hill(s, st, 500, F, 1200, 200, rgb(0xb49ef0));
  hill(s, st, 2100, F, 1200, 240, rgb(0xa08ae8));
  cloud(s, st, 560, 300, 1.2);
  cloud(s, st, 1180, 420, 0.8);
  cloud(s, st, 2240, 470, 1.0);
  mushroom(s, st, 420, F + 10, 240, rgb(0xff8fc8));
  mushroom(s, st, 2160, F + 10, 280, rgb(0x7fd0ff));
  mushroom(s, st, 620, F + 10, 150, rgb(0xffd84a));
}

void pupsa(Svg& s, const PropStyle& st) {
  // Light rays from the surface.
  const Color ray = st.horror() ? rgb(0x3a4ac0) : rgb(0xffffff);
  // The rays start above the canvas so their upper ends stay out of view. They fan out slightly:
  // the first goes from x 500 to 420, the last from 2060 to 2100.
  for (int i = 0; i < 5; ++i) spotlight(s, 500 + i * 390, -40, 420 + i * 420, F, 160, ray, st.horror() ? 0.12 : 0.28);
  // The wrapping keeps centres between y 90 and 650 and radii below 40, so the bubbles stay above
  // the floor.
  for (int i = 0; i < 18; ++i) bubble(s, st, 200 + std::fmod(i * 383.0, 2160), 90 + std::fmod(i * 157.0, 560), 12 + std::fmod(i * 13.0, 28));
  seaweed(s, st, 250, F + 10, 520, 1);
  seaweed(s, st, 330, F + 10, 380, 2);
  seaweed(s, st, 2230, F + 10, 560, 3);
  seaweed(s, st, 2330, F + 10, 400, 4);
  coral(s, st, 620, F + 10, 1.3, rgb(0xff7a8a));
  coral(s, st, 1960, F + 10, 1.4, rgb(0xffa84a));
  coral(s, st, 1800, F + 10, 0.8, rgb(0xc07aff));
  // glowingEyes takes no style, so the look is tested here. Coming last, the eyes lie over the
  // plants.
  if (st.horror()) {
    glowingEyes(s, 420, 560, 10);
    glowingEyes(s, 2080, 430, 12);
    glowingEyes(s, 1180, 300, 8);
  }
}

void snorvel(Svg& s, const PropStyle& st) {
  if (st.horror()) {
    sun(s, st, 700, 220, 90);
  } else {
    sun(s, st, 700, 220, 90);
  }
  hill(s, st, 450, F, 1200, 260, rgb(0xf4faff));
  hill(s, st, 2150, F, 1200, 300, rgb(0xe8f2fc));
  pine(s, st, 220, F + 10, 520, true);
  pine(s, st, 400, F + 10, 380, true);
  pine(s, st, 2200, F + 10, 560, true);
  pine(s, st, 2380, F + 10, 400, true);
  snowman(s, st, 1920, F + 20, 0.9);
  // The flakes follow the props, so they fall in front of them. Their centres stay above y 760,
  // clear of the floor.
  for (int i = 0; i < 40; ++i) {
    const double x = std::fmod(i * 331.0 + 90, W), y = std::fmod(i * 173.0 + 40, F - 40);
    s.circle(x, y, 5 + std::fmod(i * 3.0, 7), Paint::solid(st.horror() ? rgb(0x8a7a90) : rgb(0xffffff)).alpha(0.85));
  }
}

void mullox(Svg& s, const PropStyle& st) {
  sun(s, st, 1280, 200, 90);
  hill(s, st, 400, F, 1200, 260, rgb(0x5fbf5a));
  hill(s, st, 2200, F, 1200, 280, rgb(0x4fb050));
  palm(s, st, 360, F + 10, 560, false);
  palm(s, st, 2200, F + 10, 600, true);
  palm(s, st, 640, F + 10, 380, false);
  for (int i = 0; i < 6; ++i) {
    const double x = 520 + i * 300;
    // The outline is derived from the toned petal colour, so fill and rim change together with the
    // look.
    s.circle(x, F - 10, 26, Paint::outlined(st.tone(rgb(0xff6fae)), st.outline(st.tone(rgb(0xff6fae))), 5));
    s.circle(x, F - 10, 10, Paint::solid(st.tone(rgb(0xffd84a))));
  }
}

void fradel(Svg& s, const PropStyle& st) {
  sun(s, st, 1700, 260, 140);
  hill(s, st, 500, F, 1400, 200, rgb(0xf4c878));
  hill(s, st, 2100, F, 1300, 240, rgb(0xeab868));
  PathBuilder pyramid;
  // The apex is at 1280, 460, on the centre line, and close() draws the base along the horizon.
  pyramid.move(1000, F).line(1280, F - 340).line(1560, F).close();
  s.path(pyramid, Paint::outlined(st.tone(rgb(0xe8c080)), st.outline(st.tone(rgb(0xe8c080))), 6));
  cactus(s, st, 420, F + 10, 360);
  cactus(s, st, 2140, F + 10, 420);
}

void kelv5(Svg& s, const PropStyle& st) {
  stars(s, st.look, 60, 760);
  planet(s, st, 560, 260, 130, rgb(0xff8fc8), true);
  planet(s, st, 2000, 340, 90, rgb(0x7fd0ff), false);
  planet(s, st, 1420, 150, 50, rgb(0xffd84a), false);
  for (int i = 0; i < 5; ++i) {
    // The i % 2 term alternates the patches between y 890 and 960, so they do not form a straight
    // row.
    s.ellipse(300 + i * 500, F + 90 + (i % 2) * 70, 80, 22, Paint::solid(st.tone(rgb(0x5a5280))).alpha(0.8));
  }
}

void trebbo(Svg& s, const PropStyle& st) {
  sun(s, st, 1280, 240, 100);
  hill(s, st, 450, F, 1200, 240, rgb(0xe8a060));
  hill(s, st, 2150, F, 1200, 280, rgb(0xd88a50));
  roundTree(s, st, 260, F, 480);
  roundTree(s, st, 2320, F, 500);
  pumpkin(s, st, 600, F + 10, 90);
  pumpkin(s, st, 1980, F + 10, 110);
  mushroom(s, st, 760, F + 10, 180, rgb(0xe8433e));
  mushroom(s, st, 1820, F + 10, 150, rgb(0xe8433e));
}

void generic(Svg& s, const PropStyle& st) {
  const Color beam = st.horror() ? rgb(0xff3040) : rgb(0xffffff);
  // The outer beams lean inward and mirror each other about C: 580 units away at the top, 380 at
  // the floor.
  spotlight(s, 700, -20, 900, F + 60, 260, beam, st.horror() ? 0.18 : 0.4);
  spotlight(s, 1860, -20, 1660, F + 60, 260, beam, st.horror() ? 0.18 : 0.4);
  spotlight(s, 1280, -20, 1280, F + 60, 300, beam, st.horror() ? 0.14 : 0.3);
  // Curtains at both sides with a swag across the top.
  const Color curtain = rgb(0xd0345a);
  for (int side : {-1, 1}) {
    // With side as -1 or 1, one set of formulas draws both curtains. The inner edge is at x 280 on
    // the left and 2280 on the right.
    const double edge = side < 0 ? 0 : W, inner = C + side * 1000;
    PathBuilder p;
    p.move(edge, -10).line(inner, -10).quad(inner - side * 60, 500, inner + side * 40, F + 20).line(edge, F + 20).close();
    s.path(p, Paint::outlined(st.tone(curtain), st.outline(st.tone(curtain)), 8));
    PathBuilder folds;
    for (int i = 1; i < 4; ++i) {
      // Quarter points of the curtain's width, at x 70, 140 and 210 on the left. The loop leaves
      // out 0 and 4, which are the curtain's own edges.
      const double fx = edge + (inner - edge) * i / 4.0;
      folds.move(fx, 0).quad(fx - side * 30, 420, fx + side * 20, F);
    }
    s.path(folds, Paint::line(st.tone(darken(curtain, 0.3)), 8));
  }
  PathBuilder swag;
  swag.move(0, 0).line(W, 0).line(W, 60);
  // Six scallops run from right to left, each W / 6 wide. A control point at 150 between ends at
  // 60 makes each one hang down to y 105.
  for (int i = 6; i > 0; --i) swag.quad(W * (i - 0.5) / 6, 150, W * (i - 1) / 6, 60);
  swag.close();
  s.path(swag, Paint::outlined(st.tone(darken(curtain, 0.1)), st.outline(st.tone(curtain)), 8));
  if (st.horror()) {
    PathBuilder rip;
    rip.move(C - 940, 200).line(C - 900, 320).line(C - 950, 420).move(C + 930, 260).line(C + 890, 380);
    s.path(rip, Paint::line(rgb(0x0a0510), 10));
  }
}

}  // namespace

void drawTheme(Svg& svg, Theme theme, Look look) {
  const Palette p = look == Look::Cute ? cutePalette(theme) : horrorPalette(theme);
  const PropStyle st{look};
  skyAndFloor(svg, p, look);
  // Props that stand on the floor are drawn after the floor band so their feet overlap it.
  floorBand(svg, p, look);
  // A value outside the enumeration matches no case and leaves a stage with sky and floor but no
  // props.
  switch (theme) {
    case Theme::Original: original(svg, st); break;
    case Theme::Zindle: zindle(svg, st); break;
    case Theme::Kelv3: kelv3(svg, st); break;
    case Theme::Drema: drema(svg, st); break;
    case Theme::Pupsa: pupsa(svg, st); break;
    case Theme::Snorvel: snorvel(svg, st); break;
    case Theme::Mullox: mullox(svg, st); break;
    case Theme::Fradel: fradel(svg, st); break;
    case Theme::Kelv5: kelv5(svg, st); break;
    case Theme::Trebbo: trebbo(svg, st); break;
    case Theme::Generic: generic(svg, st); break;
  }
  // This has to stay last so that the darkening and fog also fall on the props.
  vignette(svg, look);
}

}  // namespace artgen
