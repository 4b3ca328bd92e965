// Eyes, mouths and cheeks of a performer, in both looks.
#include <cmath>

#include "performer_parts.hpp"

namespace artgen {

namespace {

// Draws the features that sit on a performer's body by appending shapes to the caller's Svg.
// Anchor points come from BodyGeometry and colours from Grade, while the frame key and the look
// choose which shapes are drawn. Later shapes cover earlier ones, so the order of the calls is
// also the stacking order. Literal colours pass through grade.fixed, which greys them for a
// disabled picture but leaves out the horror tone. starPath stands apart: it draws nothing and
// returns path data.
const Color kMouth = rgb(0x6b1f3a);
const Color kTongue = rgb(0xff7a93);
const Color kSclera = rgb(0xffffff);
const Color kPupil = rgb(0x2b2233);
const Color kHorrorSclera = rgb(0xd8d0bd);
const Color kHorrorMouth = rgb(0x1a0f1f);
const Color kTooth = rgb(0xece4cf);
const Color kGlow = rgb(0xff2a2a);

// Distance from the body's centre line to each eye. The cap takes over at a half width of about
// 81: a body of 90 would give 37.8 and gets 34, while one of 68 gets 28.56, still enough to keep
// two cute eyes of radius 25 apart.
double eyeSpacing(const BodyGeometry& body) { return std::min(body.s.halfWidth * 0.42, 34.0); }

// Only the x offsets follow size; the heights and the stroke of 6 stay as they are, so a smaller
// eye gets narrower but not flatter. The sleepy lid sags below y, the other one arches up to y and
// has a lash at each end.
void closedEye(Svg& svg, double x, double y, double size, Color ink, bool sleepy) {
  PathBuilder p;
  if (sleepy) {
    p.move(x - 18 * size, y).quad(x, y + 14 * size, x + 18 * size, y);
  } else {
    p.move(x - 20 * size, y + 4).quad(x, y - 4, x + 20 * size, y + 4);
    p.move(x - 14 * size, y + 3).line(x - 18 * size, y + 12);
    p.move(x + 14 * size, y + 3).line(x + 18 * size, y + 12);
  }
  svg.path(p, Paint::line(ink, 6));
}

// Nothing clips the pupil to the white, so the look offset has to stay small. With lookX at 7 the
// pupil's centre is 10 right of the eye's and its edge reaches 23 of the 25 units available.
void cuteEye(Svg& svg, double x, double y, const Grade& grade, const FacePose& pose) {
  svg.ellipse(x, y, 25, 29, Paint::outlined(grade.fixed(kSclera), grade.ink(), 5));
  const double px = x + 3 + pose.lookX, py = y + 4 + pose.lookY;
  svg.circle(px, py, 13, Paint::solid(grade.fixed(kPupil)));
  svg.circle(px + 4, py - 5, 4.5, Paint::solid(grade.fixed(kSclera)));
  svg.circle(px - 5, py + 5, 2, Paint::solid(grade.fixed(kSclera)));
}

// glowFilter is the reference returned by svg.blur; the caller passes the same one for both eyes.
// Radii follow size, but the look offset does not, so a given look moves the smaller eye by just
// as much.
void horrorEye(Svg& svg, double x, double y, double size, const Grade& grade, const FacePose& pose,
               const std::string& glowFilter) {
  svg.ellipse(x, y + 2, 31 * size, 35 * size, Paint::solid(grade.fixed(rgb(0x140c18))).alpha(0.55));
  svg.ellipse(x, y, 24 * size, 27 * size, Paint::outlined(grade.fixed(kHorrorSclera), grade.ink(), 5));
  // A vein or two in the white.
  PathBuilder veins;
  veins.move(x - 22 * size, y - 4).line(x - 13 * size, y - 1).line(x - 9 * size, y + 5);
  veins.move(x + 21 * size, y + 9).line(x + 12 * size, y + 7);
  svg.path(veins, Paint::line(grade.fixed(rgb(0xb0455a)), 1.8));
  const double px = x + 2 + pose.lookX, py = y + 3 + pose.lookY;
  svg.circle(px, py, 15 * size, Paint::solid(grade.fixed(kGlow)).alpha(0.75).with("filter=\"" + glowFilter + "\""));
  svg.circle(px, py, 9 * size, Paint::solid(grade.fixed(rgb(0xff3b2f))));
  svg.circle(px, py, 3.5 * size, Paint::solid(grade.fixed(rgb(0xffe4c8))));
}

// Crooked mouths: a tilted crescent with a row of uneven teeth.
void crookedMouth(Svg& svg, double cx, double y, double width, double depth, bool lowerTeeth, const Grade& grade) {
  const double x0 = cx - width, x1 = cx + width;
  // The right corner sits 8 higher than the left one, which gives the tilt before any rotation by
  // the caller.
  const double y0 = y - 4, y1 = y - 12;
  PathBuilder m;
  m.move(x0, y0).quad(cx, y + 10, x1, y1).quad(cx + 4, y + depth, x0, y0).close();
  svg.path(m, Paint::outlined(grade.fixed(kHorrorMouth), grade.ink(), 5));
  // Point on the upper lip at t from 0 (left) to 1 (right). It evaluates the same quadratic curve
  // as the first quad of the mouth path, so both must keep the control point (cx, y + 10) or the
  // teeth leave the lip. At t = 0.5 it gives (cx, y + 1).
  auto topAt = [&](double t) {
    const double u = 1 - t;
    return std::pair{u * u * x0 + 2 * u * t * cx + t * t * x1, u * u * y0 + 2 * u * t * (y + 10) + t * t * y1};
  };
  const int teeth = 6;
  PathBuilder tp;
  for (int i = 0; i < teeth; ++i) {
    // The teeth share the stretch from t = 0.1 to 0.9, each starting where the last one ended,
    // which leaves the corners of the mouth bare.
    const double t0 = 0.1 + 0.8 * i / teeth, t1 = 0.1 + 0.8 * (i + 1) / teeth;
    const auto [ax, ay] = topAt(t0);
    const auto [bx, by] = topAt(t1);
    // Long and short teeth alternate and grow a little with the opening: a depth of 30 gives 12.8
    // and 8.8, a depth of 100 gives 17 and 13.
    const double len = (i % 2 == 0 ? 11 : 7) + depth * 0.06;
    tp.move(ax, ay).line(bx, by).line((ax + bx) / 2 + 1, (ay + by) / 2 + len).close();
  }
  if (lowerTeeth) {
    // The middle of the lower lip lies at y + depth / 2 - 4. For a depth of 66 that is y + 29, and
    // the tooth bases run from y + 29 to y + 27.
    const double by = y + depth * 0.5 - 6;
    for (int i = 0; i < 4; ++i) {
      const double bx = cx - width * 0.5 + i * width * 0.33;
      tp.move(bx - 6, by + 2).line(bx + 6, by).line(bx + 1, by - 10).close();
    }
  }
  svg.path(tp, Paint::outlined(grade.fixed(kTooth), grade.ink(), 2));
}

void stitchedMouth(Svg& svg, double cx, double y, const Grade& grade) {
  PathBuilder p;
  p.move(cx - 26, y).line(cx - 10, y + 4).line(cx + 8, y - 2).line(cx + 24, y - 8);
  svg.path(p, Paint::line(grade.ink(), 6));
  PathBuilder st;
  for (int i = 0; i < 4; ++i) {
    // The stitches climb 2.5 for every 13 to the right, so that they follow the rising seam.
    const double x = cx - 20 + i * 13, yy = y + 2 - i * 2.5;
    st.move(x - 3, yy - 7).line(x + 3, yy + 7);
  }
  svg.path(st, Paint::line(grade.ink(), 3));
}

}  // namespace

// Blink and Muted draw closed lids and return early; every other key gets open eyes that follow
// the pose. In the horror look the right eye is smaller and lower than the left, open or closed.
void drawEyes(Svg& svg, const BodyGeometry& body, const Grade& grade, FrameKey key, const FacePose& pose) {
  const double cx = body.cx, y = body.eyeY(), dx = eyeSpacing(body);
  const bool horror = grade.look == Look::Horror;
  if (key == FrameKey::Blink || key == FrameKey::Muted) {
    const bool sleepy = key == FrameKey::Muted;
    if (horror && !sleepy) {
      // The glow leaks through closed lids.
      PathBuilder slit;
      slit.move(cx - dx - 18, y + 3).line(cx - dx + 18, y + 3).move(cx + dx - 15, y + 7).line(cx + dx + 15, y + 7);
      // The glow goes in before the lids so that their ink lies on top of it.
      svg.path(slit, Paint::line(grade.fixed(kGlow), 8).alpha(0.8).with("filter=\"" + svg.blur(3) + "\""));
    }
    closedEye(svg, cx - dx, y, 1, grade.ink(), sleepy);
    closedEye(svg, cx + dx, y + (horror ? 4 : 0), horror ? 0.85 : 1, grade.ink(), sleepy);
    return;
  }
  if (horror) {
    // One filter is requested here and shared by both eyes.
    const std::string glow = svg.blur(4);
    horrorEye(svg, cx - dx, y, 1, grade, pose, glow);
    horrorEye(svg, cx + dx + 2, y + 5, 0.82, grade, pose, glow);
    PathBuilder brows;
    brows.move(cx - dx - 22, y - 36).line(cx - dx + 16, y - 26);
    brows.move(cx + dx + 20, y - 30).line(cx + dx - 12, y - 22);
    svg.path(brows, Paint::line(grade.ink(), 6));
  } else {
    cuteEye(svg, cx - dx, y, grade, pose);
    cuteEye(svg, cx + dx, y, grade, pose);
  }
}

void drawMouth(Svg& svg, const BodyGeometry& body, const Grade& grade, FrameKey key) {
  const double cx = body.cx, y = body.mouthY();
  if (grade.look == Look::Horror) {
    // Turns the whole horror mouth about its own centre, on top of the slant built into its
    // shapes. The group must be closed before the early return, or all that is drawn later would
    // be turned too.
    svg.openTransform(rotate(-7, cx, y));
    switch (key) {
      case FrameKey::Muted: stitchedMouth(svg, cx, y, grade); break;
      case FrameKey::MouthOpen: crookedMouth(svg, cx, y, 34, 66, true, grade); break;
      case FrameKey::MouthWide: crookedMouth(svg, cx, y + 2, 42, 100, true, grade); break;
      default: crookedMouth(svg, cx, y, 38, 30, false, grade); break;
    }
    svg.close();
    return;
  }
  const Color ink = grade.ink();
  switch (key) {
    case FrameKey::Muted: {
      PathBuilder p;
      p.move(cx - 13, y + 4).quad(cx, y + 8, cx + 13, y + 4);
      svg.path(p, Paint::line(ink, 6));
      break;
    }
    case FrameKey::MouthOpen:
    case FrameKey::MouthWide: {
      const bool wide = key == FrameKey::MouthWide;
      // The open mouth is 38 wide and 30 high, the wide one 60 by 54, measured from the corners
      // down to the chin side.
      const double w = wide ? 30 : 19, top = wide ? y - 10 : y - 4, bottom = wide ? y + 44 : y + 26;
      PathBuilder m;
      m.move(cx - w, top)
          .quad(cx, top - 6, cx + w, top)
          .cubic(cx + w + 2, bottom - 8, cx + w * 0.5, bottom, cx, bottom)
          .cubic(cx - w * 0.5, bottom, cx - w - 2, bottom - 8, cx - w, top)
          .close();
      // The clip cuts the tongue and teeth off at the lips. The ink line follows after the group
      // is closed, because inside it the outer half of the stroke would be lost.
      svg.open("clip-path=\"" + svg.clipPath("<path d=\"" + m.str() + "\"/>") + "\"");
      svg.path(m, Paint::solid(grade.fixed(kMouth)));
      svg.ellipse(cx + 2, bottom - 4, w * 0.6, wide ? 14 : 9, Paint::solid(grade.fixed(kTongue)));
      // The strip of teeth starts 10 above the corners of the mouth and is trimmed by the clip, so
      // its upper edge takes the curve of the lip and its lower edge shows at top + 8.
      if (wide) svg.rect(cx - w, top - 10, 2 * w, 18, 4, Paint::solid(grade.fixed(kSclera)));
      svg.close();
      svg.path(m, Paint::line(ink, 5));
      break;
    }
    default: {
      PathBuilder p;
      p.move(cx - 20, y - 2).quad(cx, y + 18, cx + 20, y - 2);
      svg.path(p, Paint::line(ink, 6));
      break;
    }
  }
}

// Placed 18 further out than the eyes, so the cheeks move along with the eye spacing.
void drawCheeks(Svg& svg, const BodyGeometry& body, const Grade& grade) {
  const double dx = eyeSpacing(body) + 18, y = body.eyeY() + 40;
  const Paint blush = Paint::solid(grade.fixed(rgb(0xff6f91))).alpha(0.4);
  svg.ellipse(body.cx - dx, y, 14, 8, blush);
  svg.ellipse(body.cx + dx, y, 14, 8, blush);
}

void drawSleepMarks(Svg& svg, const BodyGeometry& body, const Grade& grade) {
  const Color fill = grade.look == Look::Horror ? grade.fixed(rgb(0xc9a0ff)) : grade.fixed(rgb(0xffffff));
  auto zed = [&](double x, double y, double s) {
    PathBuilder p;
    p.move(x, y).line(x + s, y).line(x, y + s).line(x + s, y + s);
    // The same path is stroked twice, first in ink and 5 wider, which leaves a border of 2.5 on
    // each side of the fill. For s = 22 the widths are 14.24 and 9.24.
    svg.path(p, Paint::line(grade.ink(), s * 0.42 + 5));
    svg.path(p, Paint::line(fill, s * 0.42));
  };
  const double x = body.cx + body.s.halfWidth * 0.45, y = body.s.top - 8;
  zed(x, y, 22);
  zed(x + 30, y - 34, 15);
}

// Walks round the centre through points * 2 corners, outer and inner radius in turn. Five points
// give ten corners 36 degrees apart. The 90 degrees taken off put the first tip straight up when
// rotationDeg is 0, since y grows downwards.
std::string starPath(double cx, double cy, double outer, double inner, int points, double rotationDeg) {
  PathBuilder p;
  const double pi = 3.14159265358979;
  for (int i = 0; i < points * 2; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = (rotationDeg - 90) * pi / 180 + i * pi / points;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) {
      p.move(x, y);
    } else {
      p.line(x, y);
    }
  }
  p.close();
  return p.str();
}

}  // namespace artgen
