/*
 * Draws stage scenery by appending shapes to the Svg that is passed in. Later shapes cover earlier
 * ones, so each prop lays down its parts from back to front. PropStyle steers the result twice:
 * its look picks between two geometries, and its tone and outline turn a base colour into the fill
 * and line of that look. Colours written straight into a branch skip this grading. The functions
 * keep no state of their own, and irregular shapes come from a seeded formula, so equal arguments
 * give equal shapes.
 */
#include "props.hpp"

#include <cmath>

#include "performer_parts.hpp"

namespace artgen {

namespace {
constexpr double kPi = 3.14159265358979;

// The outline is derived from the toned colour, not the raw one, so fill and line stay matched. In
// the horror look the outline ignores its input and is one fixed dark colour.
Paint fillLine(const PropStyle& st, Color c, double width) {
  return Paint::outlined(st.tone(c), st.outline(st.tone(c)), width);
}

// A cheap deterministic wobble for irregular shapes.
double wobble(int seed, int i) { return std::sin(seed * 12.9898 + i * 78.233) * 0.5 + 0.5; }
}  // namespace

// The order matters: the hue is shifted first, then darkened, then 16 percent red is mixed in, so
// the red is not dimmed by the darkening. The cute look returns the colour untouched, which is why
// cute branches may use raw colours and get the same result. Apply it once per colour, because a
// second pass would darken again.
Color PropStyle::tone(Color c) const {
  if (!horror()) return c;
  return mix(darken(horrorTone(c), 0.38), rgb(0x8a1020), 0.16);
}
Color PropStyle::outline(Color c) const { return horror() ? rgb(0x140b18) : darken(c, 0.5); }

// `k` scales every offset around (x, y), so the body runs from x - 110k to x + 110k with its flat
// bottom at y + 30k. The four arcs share end points, which makes the top one continuous lumpy
// edge.
void cloud(Svg& s, const PropStyle& st, double x, double y, double k) {
  const Color c = st.horror() ? rgb(0x5a4a66) : rgb(0xffffff);
  PathBuilder p;
  p.move(x - 110 * k, y + 30 * k)
      .arc(40 * k, 40 * k, 0, false, true, x - 60 * k, y - 10 * k)
      .arc(55 * k, 55 * k, 0, false, true, x + 30 * k, y - 30 * k)
      .arc(45 * k, 45 * k, 0, false, true, x + 100 * k, y + 5 * k)
      .arc(28 * k, 28 * k, 0, false, true, x + 110 * k, y + 30 * k)
      .close();
  if (st.horror()) {
    s.path(p, Paint::solid(st.tone(c)).alpha(0.85));
    // A torn underside.
    PathBuilder t;
    // Six triangles hang from just inside the flat bottom, 40k apart. As wobble stays between 0
    // and 1, the tips land between y + 46k and y + 66k, and the same ragged edge comes back on
    // every run.
    for (int i = 0; i < 6; ++i) {
      const double tx = x - 100 * k + i * 40 * k;
      t.move(tx, y + 28 * k).line(tx + 10 * k, y + (46 + 20 * wobble(3, i)) * k).line(tx + 22 * k, y + 28 * k).close();
    }
    s.path(t, Paint::solid(st.tone(c)).alpha(0.85));
  } else {
    s.path(p, Paint::outlined(c, rgb(0xb8d8f0), 5 * k).alpha(0.95));
    s.ellipse(x - 20 * k, y + 18 * k, 70 * k, 10 * k, Paint::solid(rgb(0xdcecf8)).alpha(0.8));
  }
}

// The control points sit at 1.3h because a cubic curve reaches only three quarters of the way to
// them. With h = 200 the crest is about 194 above baseY, close to the requested height. The ends
// go 4 below baseY so the hill overlaps the ground without a gap.
void hill(Svg& s, const PropStyle& st, double x, double baseY, double w, double h, Color c) {
  PathBuilder p;
  p.move(x - w / 2, baseY + 4).cubic(x - w * 0.3, baseY - h * 1.3, x + w * 0.3, baseY - h * 1.3, x + w / 2, baseY + 4).close();
  s.path(p, Paint::solid(st.tone(c)));
  s.path(p, Paint::line(st.tone(darken(c, 0.2)), 5));
}

// The halo's gradient has the same centre and radius as the circle it fills, so it reaches zero
// opacity exactly at the rim and shows no edge. Change both radii together. The halo comes first
// so that the disc covers its bright middle.
void sun(Svg& s, const PropStyle& st, double x, double y, double r) {
  if (st.horror()) {
    s.circle(x, y, r * 1.6, Paint::url(s.radial({{0, rgb(0xff2a2a), 0.5}, {1, rgb(0xff2a2a), 0}}, x, y, r * 1.6)));
    s.circle(x, y, r, Paint::solid(rgb(0xb3202a)));
    PathBuilder crack;
    crack.move(x - r * 0.5, y - r * 0.7).line(x - r * 0.1, y - r * 0.2).line(x - r * 0.3, y + r * 0.2).line(x + r * 0.2, y + r * 0.7);
    s.path(crack, Paint::line(rgb(0x3a0a14), 6));
    return;
  }
  s.circle(x, y, r * 1.7, Paint::url(s.radial({{0, rgb(0xfff3a0), 0.8}, {1, rgb(0xfff3a0), 0}}, x, y, r * 1.7)));
  PathBuilder rays;
  // Twelve rays stand 30 degrees apart and run from 1.2r to 1.45r, clear of the disc and inside
  // the 1.7r halo.
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    rays.move(x + std::cos(a) * r * 1.2, y + std::sin(a) * r * 1.2).line(x + std::cos(a) * r * 1.45, y + std::sin(a) * r * 1.45);
  }
  s.path(rays, Paint::line(rgb(0xffc93b), r * 0.12));
  s.circle(x, y, r, Paint::outlined(rgb(0xffd84a), rgb(0xf0a020), 6));
}

void moon(Svg& s, const PropStyle& st, double x, double y, double r) {
  if (st.horror()) {
    // An eye in the sky, watching the stage.
    s.circle(x, y, r * 1.8, Paint::url(s.radial({{0, rgb(0xff3030), 0.45}, {1, rgb(0xff3030), 0}}, x, y, r * 1.8)));
    s.circle(x, y, r, Paint::outlined(rgb(0xe8d8c0), rgb(0x2a0a14), 6));
    // Iris and pupil share the moon's centre, and the slit's half height of 0.42r keeps it inside
    // the 0.5r iris.
    s.circle(x, y, r * 0.5, Paint::solid(rgb(0xc01a24)));
    s.ellipse(x, y, r * 0.14, r * 0.42, Paint::solid(rgb(0x12060a)));
    return;
  }
  s.circle(x, y, r * 1.6, Paint::url(s.radial({{0, rgb(0xfff6d0), 0.45}, {1, rgb(0xfff6d0), 0}}, x, y, r * 1.6)));
  PathBuilder p;
  p.move(x + r * 0.2, y - r).arc(r, r, 0, true, false, x + r * 0.2, y + r).arc(r * 0.8, r * 0.8, 0, true, true, x + r * 0.2, y - r).close();
  s.path(p, Paint::outlined(rgb(0xfff1b0), rgb(0xe0b850), 6));
}

// All four curves use the centre as their control point, which pulls the sides inward and leaves
// four sharp points. There is no style parameter, so the caller must pass a colour that already
// suits the look.
void twinkle(Svg& s, Color c, double x, double y, double r, double alpha) {
  PathBuilder p;
  p.move(x, y - r).quad(x, y, x + r, y).quad(x, y, x, y + r).quad(x, y, x - r, y).quad(x, y, x, y - r).close();
  s.path(p, Paint::solid(c).alpha(alpha));
}

void roundTree(Svg& s, const PropStyle& st, double x, double baseY, double h) {
  const Color trunk = rgb(0x9a6a44);
  if (st.horror()) {
    PathBuilder t;
    // The bare tree is a single path with several moves: each move returns to a point on or near
    // the trunk before the next branch starts. Heights scale with h, but the sideways reach is
    // fixed, so a small tree looks wider in proportion.
    t.move(x - 14, baseY).line(x - 8, baseY - h * 0.6).line(x - 40, baseY - h * 0.9).move(x - 8, baseY - h * 0.6)
        .line(x + 6, baseY - h).move(x + 2, baseY - h * 0.45).line(x + 44, baseY - h * 0.75).line(x + 60, baseY - h * 0.7);
    s.path(t, Paint::line(st.tone(trunk), 16));
    return;
  }
  // The trunk goes up to 0.5h while the crown starts at 0.3h, so the crown, drawn next, hides the
  // trunk's top edge.
  s.rect(x - 14, baseY - h * 0.5, 28, h * 0.5 + 4, 8, fillLine(st, trunk, 5));
  s.circle(x, baseY - h * 0.62, h * 0.32, fillLine(st, rgb(0x5ccf6a), 6));
  s.circle(x - h * 0.08, baseY - h * 0.7, h * 0.12, Paint::solid(rgb(0x8ae08f)).alpha(0.7));
}

void pine(Svg& s, const PropStyle& st, double x, double baseY, double h, bool snowy) {
  const Color green = rgb(0x3f9e6a);
  if (st.horror()) {
    PathBuilder t;
    t.move(x, baseY).quad(x + 10, baseY - h * 0.5, x - 16, baseY - h);
    // Four pairs of twigs sit at 0.37h, 0.54h, 0.71h and 0.88h. The left ones shrink from 42 to 18
    // units and the right ones from 38 to 20, which keeps the outline of a fir. `snowy` has no
    // effect in this form.
    for (int i = 1; i < 5; ++i) {
      const double y = baseY - h * (0.2 + i * 0.17);
      t.move(x + 2, y).line(x - 50 + i * 8, y + 24).move(x + 2, y - 6).line(x + 44 - i * 6, y + 10);
    }
    s.path(t, Paint::line(st.tone(rgb(0x6a5040)), 10));
    return;
  }
  s.rect(x - 10, baseY - h * 0.2, 20, h * 0.2 + 4, 4, fillLine(st, rgb(0x8a5a3c), 4));
  for (int i = 0; i < 3; ++i) {
    // Tiers are stacked from the bottom up and must overlap. The first spans 0.15h to 0.55h and
    // the second starts at 0.37h, so each new tier covers the tip of the one below. Changing one
    // of the step factors alone can open a gap.
    const double w = h * (0.42 - i * 0.09), top = baseY - h * (0.55 + i * 0.2), bottom = baseY - h * (0.15 + i * 0.22);
    PathBuilder p;
    p.move(x, top).line(x + w, bottom).quad(x, bottom + 16, x - w, bottom).close();
    s.path(p, fillLine(st, green, 5));
    if (snowy) {
      PathBuilder snow;
      // The snow's corners lie 35 percent down the tier and 35 percent of its half width out,
      // which puts them exactly on the slanted edges.
      snow.move(x, top).line(x + w * 0.35, top + (bottom - top) * 0.35).quad(x, top + (bottom - top) * 0.45, x - w * 0.35, top + (bottom - top) * 0.35).close();
      s.path(snow, Paint::solid(rgb(0xffffff)));
    }
  }
}

void lollipop(Svg& s, const PropStyle& st, double x, double baseY, double h, Color c) {
  const double r = h * 0.2;
  const double lean = st.horror() ? 22 : 0;
  // Subtracting h and adding r back puts the top of the candy, not its centre, at height h. With h
  // = 300 the radius is 60 and the centre is 240 above the floor. The horror lean moves the head
  // 66 units sideways and the bend of the stick 22.
  const double hx = x + lean * 3, hy = baseY - h + r;
  PathBuilder stick;
  stick.move(x, baseY).quad(x + lean, baseY - h * 0.4, hx, hy);
  // A stroke has no outline of its own, so the same path is drawn twice: 20 wide in the dark
  // colour, then 12 wide on top, leaving a 4 unit rim on each side. Other stroked props here use
  // the same trick.
  s.path(stick, Paint::line(st.outline(rgb(0xf5efe6)), 20));
  s.path(stick, Paint::line(st.tone(rgb(0xf5efe6)), 12));
  s.circle(hx, hy, r, fillLine(st, c, 7));
  PathBuilder swirl;
  swirl.move(hx, hy);
  // The radius grows evenly with the angle, giving a spiral of 40 short lines. It turns 14
  // radians, a little over two turns, and stops at 0.9r so the rim stays free.
  for (int i = 1; i <= 40; ++i) {
    const double a = i * 0.35, rr = r * 0.9 * i / 40;
    swirl.line(hx + std::cos(a) * rr, hy + std::sin(a) * rr);
  }
  s.path(swirl, Paint::line(st.tone(rgb(0xffffff)), r * 0.12).alpha(0.85));
  if (st.horror()) {
    PathBuilder crack;
    crack.move(hx - r * 0.2, hy - r).line(hx, hy - r * 0.4).line(hx - r * 0.3, hy).line(hx + r * 0.1, hy + r * 0.3);
    s.path(crack, Paint::line(rgb(0x140b18), 6));
    PathBuilder drip;
    // The drip starts at 0.95r because the circle's edge is at about that depth 0.3r left of
    // centre. The arc of radius 8 spans the full width of 16 and so rounds off the lower end.
    drip.move(hx - r * 0.3, hy + r * 0.95).line(hx - r * 0.3, hy + r * 1.5).arc(8, 8, 0, false, false, hx - r * 0.3 + 16, hy + r * 1.5)
        .line(hx - r * 0.3 + 16, hy + r * 0.95).close();
    s.path(drip, Paint::solid(st.tone(c)));
  }
}

void candyCane(Svg& s, const PropStyle& st, double x, double baseY, double h, bool flip) {
  const double d = flip ? -1 : 1;
  PathBuilder p;
  if (st.horror()) {
    // Snapped in two, the hook lying on the floor.
    p.move(x, baseY).line(x, baseY - h * 0.55).line(x + d * 8, baseY - h * 0.6);
    PathBuilder piece;
    piece.move(x + d * 70, baseY - 8).line(x + d * 160, baseY - 14).arc(36, 36, 0, false, false, x + d * 190, baseY - 70);
    for (const PathBuilder* q : {&p, &piece}) {
      s.path(*q, Paint::line(st.outline(rgb(0xffffff)), 34));
      s.path(*q, Paint::line(st.tone(rgb(0xffffff)), 24));
      // Red dashes of 18 with gaps of 18 let the white stroke below show through, which makes the
      // stripes. Both strokes need the same width, or white would show beside the red.
      s.path(*q, Paint::line(st.tone(rgb(0xe8333c)), 24).with("stroke-dasharray=\"18 18\""));
    }
    return;
  }
  // Mirroring the x offsets also reverses the direction of travel, so the arc's sweep flag has to
  // flip with them, or the hook would bulge downwards. The arc's radius of 50 is taken off the
  // shaft, so the top reaches height h.
  p.move(x, baseY).line(x, baseY - h + 50).arc(50, 50, 0, false, flip ? false : true, x + d * 100, baseY - h + 50).line(x + d * 100, baseY - h + 80);
  s.path(p, Paint::line(st.outline(rgb(0xffffff)), 36));
  s.path(p, Paint::line(rgb(0xffffff), 26));
  s.path(p, Paint::line(rgb(0xe8333c), 26).with("stroke-dasharray=\"18 18\""));
}

void gumdrop(Svg& s, const PropStyle& st, double x, double baseY, double r, Color c) {
  PathBuilder p;
  // With both controls at 1.6r, the curve peaks at three quarters of that: r = 50 gives a gumdrop
  // 60 high.
  p.move(x - r, baseY).cubic(x - r, baseY - r * 1.6, x + r, baseY - r * 1.6, x + r, baseY).close();
  s.path(p, fillLine(st, c, 6));
  s.ellipse(x - r * 0.35, baseY - r * 0.8, r * 0.18, r * 0.1, Paint::solid(rgb(0xffffff)).alpha(st.horror() ? 0.2 : 0.6));
}

void speaker(Svg& s, const PropStyle& st, double x, double baseY, double w, double h, bool leanLeft) {
  const Color box = rgb(0x4a3f5c), cone = rgb(0x2b2233), ring = rgb(0xb8a8d8);
  const double tilt = st.horror() ? (leanLeft ? -9 : 9) : 0;
  // Turning around the point on the floor tips the whole cabinet while its base stays in place.
  // The group opened here must be closed at the end, so an early return in between would tilt
  // everything drawn later.
  s.openTransform(rotate(tilt, x, baseY));
  s.rect(x - w / 2, baseY - h, w, h, 22, fillLine(st, box, 7));
  s.circle(x, baseY - h * 0.72, w * 0.22, fillLine(st, ring, 5));
  s.circle(x, baseY - h * 0.72, w * 0.13, Paint::solid(st.tone(cone)));
  s.circle(x, baseY - h * 0.32, w * 0.34, fillLine(st, ring, 5));
  if (st.horror()) {
    // The big cone is torn and hangs out of its ring.
    PathBuilder torn;
    torn.move(x - w * 0.25, baseY - h * 0.4).line(x - w * 0.05, baseY - h * 0.3).line(x - w * 0.18, baseY - h * 0.12)
        .line(x + w * 0.2, baseY - h * 0.2).line(x + w * 0.24, baseY - h * 0.42).close();
    s.path(torn, Paint::solid(rgb(0x0c060e)));
    PathBuilder crack;
    crack.move(x + w * 0.3, baseY - h).line(x + w * 0.16, baseY - h * 0.88).line(x + w * 0.34, baseY - h * 0.8);
    s.path(crack, Paint::line(rgb(0x0c060e), 5));
  } else {
    s.circle(x, baseY - h * 0.32, w * 0.2, Paint::solid(cone));
    s.circle(x - w * 0.06, baseY - h * 0.35, w * 0.05, Paint::solid(rgb(0x6a5a8a)));
  }
  s.close();
}

void building(Svg& s, const PropStyle& st, double x, double baseY, double w, double h, Color c, int seed) {
  s.rect(x - w / 2, baseY - h, w, h + 4, 10, fillLine(st, c, 5));
  // Partial cells are dropped, so windows stay inside the walls: w = 200 and h = 300 give 4
  // columns and 5 rows, and the last column ends at 180. A wall narrower than 46 or lower than 60
  // gets none.
  const int cols = static_cast<int>(w / 46), rows = static_cast<int>(h / 60);
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < cols; ++k) {
      // `r * 7 + k` gives every window its own index as long as there are at most seven columns.
      // Both looks test the same value and horror has the higher threshold, so windows lit in
      // horror are also lit in the cute form.
      const double lit = wobble(seed, r * 7 + k);
      Color win = lit > 0.45 ? rgb(0xffe58a) : rgb(0x6a5a90);
      if (st.horror()) win = lit > 0.85 ? rgb(0xff3a30) : rgb(0x150c18);
      s.rect(x - w / 2 + 18 + k * 46, baseY - h + 20 + r * 60, 24, 32, 5, Paint::solid(win));
    }
  }
}

void bubble(Svg& s, const PropStyle& st, double x, double y, double r) {
  const Color c = st.horror() ? rgb(0x4a5a9a) : rgb(0xffffff);
  s.circle(x, y, r, Paint::line(c, r * 0.14).alpha(0.8));
  s.circle(x - r * 0.35, y - r * 0.35, r * 0.2, Paint::solid(c).alpha(0.8));
}

void seaweed(Svg& s, const PropStyle& st, double x, double baseY, double h, int seed) {
  PathBuilder p;
  p.move(x, baseY);
  const int n = 5;
  for (int i = 1; i <= n; ++i) {
    // The cute strand swings 40 to either side and each segment ends back above x. The horror
    // strand bends one way only, further with each segment, until its tip is 80 to the right.
    // Wobble adds up to 10, so seeds give different strands.
    const double sway = st.horror() ? 10 + i * 14 : 40 * ((i % 2) ? 1 : -1);
    p.quad(x + sway + wobble(seed, i) * 10, baseY - h * (i - 0.5) / n, x + (st.horror() ? i * 16 : 0), baseY - h * i / n);
  }
  const Color c = rgb(0x3fbf7f);
  s.path(p, Paint::line(st.outline(st.tone(c)), 38));
  s.path(p, Paint::line(st.tone(c), 28));
}

void coral(Svg& s, const PropStyle& st, double x, double baseY, double k, Color c) {
  PathBuilder p;
  const bool broken = st.horror();
  p.move(x, baseY).line(x, baseY - 140 * k);
  p.move(x, baseY - 60 * k).quad(x - 70 * k, baseY - 80 * k, x - 80 * k, baseY - (broken ? 120 : 170) * k);
  p.move(x, baseY - 90 * k).quad(x + 60 * k, baseY - 100 * k, x + 70 * k, baseY - (broken ? 150 : 200) * k);
  if (!broken) p.move(x, baseY - 140 * k).line(x + 10 * k, baseY - 210 * k);
  // All branches belong to one path, so the whole outline is painted before the whole fill.
  // Drawing branch by branch would leave dark lines across the joints.
  s.path(p, Paint::line(st.outline(st.tone(c)), 40 * k));
  s.path(p, Paint::line(st.tone(c), 30 * k));
  if (broken) {
    // Broken branches on the sand.
    s.rect(x + 90 * k, baseY - 24 * k, 70 * k, 26 * k, 12 * k, fillLine(st, c, 5).with("transform=\"" + rotate(-12, x + 120 * k, baseY) + "\""));
  }
}

void snowman(Svg& s, const PropStyle& st, double x, double baseY, double k) {
  const Color snow = rgb(0xffffff);
  s.circle(x, baseY - 80 * k, 90 * k, fillLine(st, snow, 6));
  s.circle(x, baseY - 220 * k, 66 * k, fillLine(st, snow, 6));
  // The fallen head lies 48k above the floor with a radius of 50k, so it rests on the ground
  // beside the body. Eyes and nose are placed from hx and hy and follow it. Hat and scarf use x
  // and belong to the cute form only.
  const double hx = st.horror() ? x + 170 * k : x, hy = st.horror() ? baseY - 48 * k : baseY - 330 * k;
  s.circle(hx, hy, 50 * k, fillLine(st, snow, 6));
  const Color eye = st.horror() ? rgb(0xff2a2a) : rgb(0x2b2233);
  s.circle(hx - 17 * k, hy - 8 * k, 7 * k, Paint::solid(eye));
  s.circle(hx + 17 * k, hy - 8 * k, 7 * k, Paint::solid(eye));
  PathBuilder nose;
  nose.move(hx - 4 * k, hy + 4 * k).line(hx + 44 * k, hy + 12 * k).line(hx - 4 * k, hy + 16 * k).close();
  s.path(nose, fillLine(st, rgb(0xff8a2e), 3));
  if (st.horror()) {
    PathBuilder crack;
    crack.move(x - 30 * k, baseY - 280 * k).line(x - 10 * k, baseY - 240 * k).line(x - 30 * k, baseY - 200 * k);
    s.path(crack, Paint::line(rgb(0x140b18), 5));
  } else {
    s.rect(x - 40 * k, baseY - 384 * k, 80 * k, 14 * k, 4 * k, Paint::solid(rgb(0x3a3350)));
    s.rect(x - 28 * k, baseY - 440 * k, 56 * k, 58 * k, 6 * k, Paint::solid(rgb(0x3a3350)));
    s.rect(x - 60 * k, baseY - 285 * k, 120 * k, 22 * k, 10 * k, fillLine(st, rgb(0xe8433e), 4));
  }
}

void cactus(Svg& s, const PropStyle& st, double x, double baseY, double h) {
  const Color g = rgb(0x4fb36a);
  PathBuilder p;
  const double droop = st.horror() ? 40 : 0;
  // Droop lowers the arm tips by a fixed amount while the elbows stay put. With h = 300 the right
  // elbow is at 180 and its tip falls from 255 to 155, so the arm hangs down. Taller cacti only
  // get shorter arms.
  p.move(x, baseY).line(x, baseY - h).move(x, baseY - h * 0.45).line(x - 60, baseY - h * 0.45).line(x - 60, baseY - h * 0.75 + droop * 2);
  p.move(x, baseY - h * 0.6).line(x + 55, baseY - h * 0.6).line(x + 55, baseY - h * 0.85 + droop * 2.5);
  s.path(p, Paint::line(st.outline(st.tone(g)), 64));
  s.path(p, Paint::line(st.tone(g), 52));
  if (!st.horror()) s.circle(x + 6, baseY - h - 20, 18, fillLine(st, rgb(0xff6fae), 4));
}

void palm(Svg& s, const PropStyle& st, double x, double baseY, double h, bool flip) {
  const double d = flip ? -1 : 1;
  PathBuilder trunk;
  trunk.move(x, baseY).quad(x + d * 20, baseY - h * 0.5, x + d * 60, baseY - h);
  s.path(trunk, Paint::line(st.outline(st.tone(rgb(0xb07a4a))), 46));
  s.path(trunk, Paint::line(st.tone(rgb(0xb07a4a)), 36));
  const double tx = x + d * 60, ty = baseY - h;
  for (int i = 0; i < 5; ++i) {
    // The angles run from 189 to 347 degrees, where the sine is negative and y points up. The
    // horror factor of -0.8 turns that rise into a drop: the middle frond ends about 50 above the
    // crown when cute and about 184 below it in horror. `flip` mirrors only the trunk.
    const double a = kPi * (1.05 + i * 0.22);
    const double fall = st.horror() ? 1.6 : 1;
    const double ex = tx + std::cos(a) * 190, ey = ty + std::sin(a) * 110 * (st.horror() ? -0.8 : 1) + 60 * fall;
    PathBuilder leaf;
    leaf.move(tx, ty).quad((tx + ex) / 2, ty - 90 + (st.horror() ? 90 : 0), ex, ey).quad((tx + ex) / 2, ty - 30, tx, ty).close();
    s.path(leaf, fillLine(st, rgb(0x3fbf5a), 5));
  }
}

void planet(Svg& s, const PropStyle& st, double x, double y, double r, Color c, bool ring) {
  // The ring is drawn before the disc, which hides its middle, so only the two ends stick out at
  // the sides.
  if (ring) s.ellipse(x, y, r * 1.7, r * 0.42, Paint::line(st.tone(lighten(c, 0.3)), r * 0.14).with("transform=\"" + rotate(-14, x, y) + "\""));
  s.circle(x, y, r, fillLine(st, c, 6));
  s.circle(x - r * 0.3, y - r * 0.2, r * 0.2, Paint::solid(st.tone(darken(c, 0.2))).alpha(0.6));
  s.circle(x + r * 0.35, y + r * 0.3, r * 0.13, Paint::solid(st.tone(darken(c, 0.2))).alpha(0.6));
  if (st.horror()) {
    PathBuilder crack;
    crack.move(x - r * 0.7, y - r * 0.5).line(x - r * 0.1, y - r * 0.1).line(x - r * 0.2, y + r * 0.3).line(x + r * 0.6, y + r * 0.6);
    s.path(crack, Paint::line(rgb(0xff3a30), 5).alpha(0.8));
  }
}

void mushroom(Svg& s, const PropStyle& st, double x, double baseY, double h, Color cap) {
  s.rect(x - h * 0.12, baseY - h * 0.6, h * 0.24, h * 0.6 + 4, h * 0.1, fillLine(st, rgb(0xf6ead8), 5));
  PathBuilder c;
  const double w = h * 0.5, top = baseY - h, rim = baseY - h * 0.55;
  // The cap's lower edge sags below the rim and covers the top of the stem, which ends at 0.6h,
  // slightly above the rim at 0.55h.
  c.move(x - w, rim).cubic(x - w, top - h * 0.1, x + w, top - h * 0.1, x + w, rim).quad(x, rim + h * 0.1, x - w, rim).close();
  s.path(c, fillLine(st, cap, 6));
  s.circle(x - w * 0.4, rim - h * 0.18, h * 0.07, Paint::solid(st.tone(rgb(0xffffff))));
  s.circle(x + w * 0.3, rim - h * 0.28, h * 0.09, Paint::solid(st.tone(rgb(0xffffff))));
  if (st.horror()) glowingEyes(s, x, baseY - h * 0.4, h * 0.05);
}

void pumpkin(Svg& s, const PropStyle& st, double x, double baseY, double r) {
  const Color o = rgb(0xff8a2e);
  // The middle lobe comes last so that it overlaps both side lobes. Centre height and vertical
  // radius are both 0.7r, so each lobe just touches the floor.
  for (int i : {-1, 1, 0}) s.ellipse(x + i * r * 0.45, baseY - r * 0.7, r * 0.6, r * 0.7, fillLine(st, o, 5));
  s.rect(x - 8, baseY - r * 1.6, 16, r * 0.3, 5, fillLine(st, rgb(0x5a8a3a), 4));
  if (st.horror()) {
    PathBuilder face;
    face.move(x - r * 0.5, baseY - r * 0.95).line(x - r * 0.25, baseY - r * 1.15).line(x - r * 0.15, baseY - r * 0.9).close();
    face.move(x + r * 0.5, baseY - r * 0.95).line(x + r * 0.25, baseY - r * 1.15).line(x + r * 0.15, baseY - r * 0.9).close();
    face.move(x - r * 0.55, baseY - r * 0.6).line(x - r * 0.3, baseY - r * 0.45).line(x - r * 0.1, baseY - r * 0.6)
        .line(x + r * 0.1, baseY - r * 0.45).line(x + r * 0.3, baseY - r * 0.6).line(x + r * 0.55, baseY - r * 0.5)
        .line(x, baseY - r * 0.25).close();
    s.path(face, Paint::solid(rgb(0xffb030)));
  }
}

void bunting(Svg& s, const PropStyle& st, double x0, double x1, double y, double sag) {
  const int flags = static_cast<int>((x1 - x0) / 90);
  const Color colors[] = {rgb(0xff5c8a), rgb(0xffd23f), rgb(0x4fd1c5), rgb(0x7a6cff), rgb(0xff8c2e)};
  // This parabola is the same curve as the rope's quadratic, whose control point lies at twice the
  // sag, so flags hang exactly on the rope. Change one and the other must follow.
  auto at = [&](double t) { return std::pair{x0 + (x1 - x0) * t, y + sag * 4 * t * (1 - t)}; };
  PathBuilder rope;
  rope.move(x0, y).quad((x0 + x1) / 2, y + sag * 2, x1, y);
  s.path(rope, Paint::line(st.tone(rgb(0x6a5a7a)), 5));
  for (int i = 0; i < flags; ++i) {
    // Skipping by index leaves the remaining flags with their place and colour. Of 10 flags,
    // numbers 1, 4 and 7 go missing.
    if (st.horror() && i % 3 == 1) continue;  // torn away
    const auto [fx, fy] = at((i + 0.5) / flags);
    const double drop = st.horror() ? 40 + 30 * wobble(9, i) : 64;
    PathBuilder f;
    f.move(fx - 30, fy - 2).line(fx + 30, fy + 2).line(fx + (st.horror() ? 12 : 0), fy + drop).close();
    s.path(f, fillLine(st, colors[i % 5], 4));
  }
}

void glowingEyes(Svg& s, double x, double y, double size) {
  // One blur filter is made per call and shared by both eyes. Its strength follows the size, so
  // small eyes do not dissolve in their glow.
  const std::string glow = s.blur(size * 0.6);
  for (int side : {-1, 1}) {
    s.ellipse(x + side * size * 1.6, y, size * 1.8, size, Paint::solid(rgb(0xff2a2a)).alpha(0.6).with("filter=\"" + glow + "\""));
    s.ellipse(x + side * size * 1.6, y, size, size * 0.55, Paint::solid(rgb(0xffd0a0)));
  }
}

void spotlight(Svg& s, double topX, double topY, double bottomX, double bottomY, double spread, Color c, double alpha) {
  PathBuilder p;
  p.move(topX - 20, topY).line(topX + 20, topY).line(bottomX + spread, bottomY).line(bottomX - spread, bottomY).close();
  // The gradient runs along the beam's axis from lamp to floor, so a slanted beam fades along its
  // own length and reaches zero at the bottom edge.
  s.path(p, Paint::url(s.linear({{0, c, alpha}, {1, c, 0}}, topX, topY, bottomX, bottomY)));
}

}  // namespace artgen
