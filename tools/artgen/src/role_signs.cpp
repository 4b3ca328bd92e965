// The small sign each performer wears to show its role in the mix.
#include "performer_parts.hpp"

namespace artgen {

namespace {

// The cups sit at the body's own half width at eye height, so they fit any body shape. The band
// ends inside the cups, which are drawn afterwards and hide its ends.
void headphones(Svg& svg, const BodyGeometry& b, Color accent, Color ink) {
  const double cupY = b.eyeY() - 6;
  const double ear = b.halfWidthAt(cupY) + 4;
  PathBuilder band;
  band.move(b.cx - ear, cupY - 18).cubic(b.cx - ear, b.s.top - 44, b.cx + ear, b.s.top - 44, b.cx + ear, cupY - 18);
  svg.path(band, Paint::line(ink, 17));
  svg.path(band, Paint::line(darken(accent, 0.35), 8));
  for (int side : {-1, 1}) {
    const double x = b.cx + side * ear;
    svg.rect(x - 15, cupY - 30, 30, 58, 14, Paint::outlined(accent, ink, 5));
    svg.rect(x - 6 + side * 3, cupY - 20, 10, 38, 5, Paint::solid(lighten(accent, 0.4)).alpha(0.8));
  }
}

// The cap's edge lies at 0.34 of the dome and the eyes at 0.66, so it stays above them: a dome of
// 100 leaves 32 units between. The brim is drawn first so the dome covers its inner end.
void cap(Svg& svg, const BodyGeometry& b, Color accent, Color ink) {
  const double capY = b.s.top + b.s.dome * 0.34;
  const double hw = b.halfWidthAt(capY) + 5;
  svg.ellipse(b.cx + hw * 0.62, capY + 2, hw * 0.75, 11,
              Paint::outlined(darken(accent, 0.2), ink, 5).with("transform=\"" + rotate(-5, b.cx + hw * 0.62, capY + 2) + "\""));
  PathBuilder dome;
  dome.move(b.cx - hw, capY + 4).cubic(b.cx - hw, b.s.top - 26, b.cx + hw, b.s.top - 26, b.cx + hw, capY + 4).close();
  svg.path(dome, Paint::outlined(accent, ink, 6));
  PathBuilder stripe;
  stripe.move(b.cx, b.s.top - 12).quad(b.cx + hw * 0.55, b.s.top - 4, b.cx + hw * 0.7, capY + 2);
  svg.path(stripe, Paint::line(lighten(accent, 0.45), 6));
  svg.circle(b.cx, b.s.top - 14, 7, Paint::outlined(darken(accent, 0.2), ink, 4));
}

// Both wings start at the centre point, and the knot is drawn last to cover where they meet. The
// size is fixed and does not follow the body's width.
void bowTie(Svg& svg, const BodyGeometry& b, Color accent, Color ink) {
  const double y = b.mouthY() + 58, x = b.cx;
  PathBuilder wings;
  wings.move(x, y).line(x - 38, y - 20).quad(x - 46, y, x - 38, y + 20).close();
  wings.move(x, y).line(x + 38, y - 20).quad(x + 46, y, x + 38, y + 20).close();
  svg.path(wings, Paint::outlined(accent, ink, 5));
  PathBuilder folds;
  folds.move(x - 28, y - 8).line(x - 14, y - 2).move(x + 28, y - 8).line(x + 14, y - 2);
  svg.path(folds, Paint::line(darken(accent, 0.3), 3));
  svg.rect(x - 10, y - 12, 20, 24, 7, Paint::outlined(darken(accent, 0.15), ink, 5));
}

void star(Svg& svg, const BodyGeometry& b, Color accent, Color ink) {
  const double x = b.cx + b.s.halfWidth * 0.5, y = b.s.top + 4;
  svg.path(starPath(x, y, 28, 13, 5, 14), Paint::outlined(accent, ink, 5));
  svg.path(starPath(x - 3, y - 2, 12, 6, 5, 14), Paint::solid(lighten(accent, 0.5)).alpha(0.8));
}

// The tail goes first so the band hides its upper end. The band is 7 wider than the body on each
// side at that height, which makes it wrap around instead of ending inside the outline.
void scarf(Svg& svg, const BodyGeometry& b, Color accent, Color ink) {
  const double y = b.mouthY() + 50;
  const double hw = b.halfWidthAt(y) + 7;
  const double tx = b.cx + hw * 0.42;
  PathBuilder tail;
  tail.move(tx - 4, y).line(tx + 34, y + 2).line(tx + 30, y + 74).line(tx + 2, y + 70).close();
  svg.path(tail, Paint::outlined(darken(accent, 0.12), ink, 5));
  PathBuilder fringe;
  for (int i = 0; i < 4; ++i) {
    const double fx = tx + 5 + i * 7.5;
    // The 0.9 step follows the tail's slanted lower edge, which drops 4 units from left to right,
    // so each thread starts at the cloth.
    fringe.move(fx, y + 71 + i * 0.9).line(fx - 1, y + 82 + i * 0.9);
  }
  svg.path(fringe, Paint::line(ink, 4));
  PathBuilder band;
  band.move(b.cx - hw, y - 15).quad(b.cx, y - 3, b.cx + hw, y - 15).line(b.cx + hw + 2, y + 12)
      .quad(b.cx, y + 24, b.cx - hw - 2, y + 12).close();
  svg.path(band, Paint::outlined(accent, ink, 5));
  PathBuilder stripes;
  stripes.move(b.cx - hw * 0.5, y - 8).line(b.cx - hw * 0.5, y + 17);
  stripes.move(b.cx + hw * 0.1, y - 6).line(b.cx + hw * 0.1, y + 19);
  stripes.move(tx + 6, y + 22).line(tx + 30, y + 24).move(tx + 5, y + 46).line(tx + 29, y + 48);
  svg.path(stripes, Paint::line(lighten(accent, 0.5), 6));
}

// Needs the grade itself, unlike the other signs, because it picks colours of its own. `accent` is
// a copy, so replacing it stays local. The glow reaches 68 above the body's top, the highest of
// the signs, so the body needs that much room on the canvas.
void antenna(Svg& svg, const BodyGeometry& b, Color accent, Color ink, const Grade& grade) {
  const double x = b.cx + 22, y = b.s.top - 46;
  // In the horror look the antenna picks up a red signal.
  if (grade.look == Look::Horror) accent = grade.fixed(rgb(0xe0303a));
  PathBuilder stalk;
  stalk.move(b.cx + 2, b.s.top + 6).quad(b.cx + 4, b.s.top - 26, x, y);
  svg.path(stalk, Paint::line(ink, 11));
  svg.path(stalk, Paint::line(grade.fixed(rgb(0xb8b4c8)), 5));
  svg.circle(x, y, 22, Paint::solid(accent).alpha(0.5).with("filter=\"" + svg.blur(5) + "\""));
  svg.circle(x, y, 14, Paint::outlined(accent, ink, 5));
  svg.circle(x - 4, y - 4, 4, Paint::solid(lighten(accent, 0.7)));
}

}  // namespace

// Accent and ink are graded once here, so the helpers receive finished colours and only lighten or
// darken them. The switch has no default: a role without a case would draw no sign, so a new role
// needs its own line.
void drawRoleSign(Svg& svg, const Identity& id, const BodyGeometry& body, const Grade& grade) {
  const Color accent = grade.tone(id.accent);
  const Color ink = grade.ink();
  switch (id.role) {
    case Role::Beats: headphones(svg, body, accent, ink); break;
    case Role::Bass: cap(svg, body, accent, ink); break;
    case Role::Chords: bowTie(svg, body, accent, ink); break;
    case Role::Melody: star(svg, body, accent, ink); break;
    case Role::Voice: scarf(svg, body, accent, ink); break;
    case Role::Effect: antenna(svg, body, accent, ink, grade); break;
  }
}

}  // namespace artgen
