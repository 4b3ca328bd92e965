#include "performer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "performer_parts.hpp"

namespace artgen {

const char* frameKeyName(FrameKey key) {
  switch (key) {
    case FrameKey::Idle: return "idle";
    case FrameKey::MouthOpen: return "mouth_open";
    case FrameKey::MouthWide: return "mouth_wide";
    case FrameKey::LeanLeft: return "lean_left";
    case FrameKey::LeanRight: return "lean_right";
    case FrameKey::Blink: return "blink";
    case FrameKey::Muted: return "muted";
  }
  return "idle";
}

// For colours that belong to the performer: the horror tone comes first and the disabled grey
// last, so a disabled horror icon goes through both.
Color Grade::tone(Color c) const { return fixed(look == Look::Horror ? horrorTone(c) : c); }
Color Grade::fixed(Color c) const { return disabled ? disabledTone(c) : c; }
// Disabled wins over the look, so both looks share one ink when greyed out.
Color Grade::ink() const { return disabled ? disabledTone(kInk) : (look == Look::Horror ? rgb(0x1d1624) : kInk); }

BodyGeometry::BodyGeometry(const BodyShape& shape) : s(shape) {}

// The dome is half an ellipse, and below it the side widens evenly by flare down to the bottom.
// With half width 82, top 108 and dome 100, y = 148 gives t = 0.6 and a half width of 65.6. Above
// the head the clamp yields 0, and below the bottom the width stops growing.
double BodyGeometry::halfWidthAt(double y) const {
  const double domeBase = s.top + s.dome;
  if (y <= domeBase) {
    const double t = std::clamp((domeBase - y) / s.dome, 0.0, 1.0);
    return s.halfWidth * std::sqrt(1 - t * t);
  }
  return s.halfWidth + s.flare * std::min(1.0, (y - domeBase) / (bottom - domeBase));
}

// Runs from the left end of the dome over the head, down the right side and back along the floor
// with rounded corners. Arms and ears are placed with halfWidthAt, so a change to this shape needs
// the matching change there.
std::string BodyGeometry::outline() const {
  const double domeBase = s.top + s.dome;
  const double rx = s.halfWidth, wide = s.halfWidth + s.flare, corner = 58;
  PathBuilder p;
  p.move(cx - rx, domeBase)
      .arc(rx, s.dome, 0, false, true, cx + rx, domeBase)
      .line(cx + wide, bottom - corner)
      .quad(cx + wide, bottom, cx + wide - corner, bottom)
      .line(cx - wide + corner, bottom)
      .quad(cx - wide, bottom, cx - wide, bottom - corner)
      .close();
  return p.str();
}

namespace {

struct Pose {
  double lean = 0;       // degrees about the feet
  double stretch = 1;    // vertical stretch while singing
  double leftArm = 22;   // degrees; positive swings the left arm outwards
  double rightArm = -22;
  FacePose face;
};

Pose poseFor(FrameKey key) {
  Pose p;
  switch (key) {
    case FrameKey::MouthOpen:
      p.stretch = 1.02;
      p.leftArm = 34;
      p.rightArm = -34;
      break;
    case FrameKey::MouthWide:
      p.stretch = 1.045;
      p.leftArm = 70;
      p.rightArm = -70;
      p.face.lookY = -4;
      break;
    case FrameKey::LeanLeft:
      p.lean = -3.5;
      p.rightArm = -150;
      p.face.lookX = -7;
      break;
    case FrameKey::LeanRight:
      p.lean = 3.5;
      p.leftArm = 150;
      p.face.lookX = 7;
      break;
    case FrameKey::Muted:
      p.leftArm = 10;
      p.rightArm = -10;
      break;
    default: break;
  }
  return p;
}

// An arm: an outlined ellipse hanging from the shoulder, swung by `angle` degrees.
constexpr double kArmRx = 15, kArmRy = 30, kArmDrop = 26, kArmOutline = 6;

// A lean of `degrees` (positive to the right) that keeps the line y = `feetY` in place.
std::string leanOver(double degrees, double feetY) {
  return "translate(0 " + num(feetY) + ") skewX(" + num(-degrees) + ") translate(0 " + num(-feetY) + ")";
}

void drawArm(Svg& svg, double x, double y, double angle, Color fill, Color ink) {
  svg.openTransform(translate(x, y) + " rotate(" + num(angle) + ")");
  svg.ellipse(0, kArmDrop, kArmRx, kArmRy, Paint::outlined(fill, ink, kArmOutline));
  svg.close();
}

// Where an arm swung by `angle` from the shoulder (sx, sy) reaches sideways once the body's lean
// and stretch are applied: the leftmost and rightmost x of its outline.
std::pair<double, double> armReach(double sx, double sy, double angle, const Pose& pose, double cx) {
  constexpr double kDeg = 3.14159265358979 / 180;
  const double a = angle * kDeg, lean = pose.lean * kDeg;
  const double sxScale = 1 / std::sqrt(pose.stretch);
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < 72; ++i) {
    const double t = i * 5 * kDeg;
    const double ex = (kArmRx + kArmOutline / 2) * std::cos(t),
                 ey = kArmDrop + (kArmRy + kArmOutline / 2) * std::sin(t);
    // The arm's own swing, then the shoulder, then the stretch and the lean about the feet.
    double x = sx + ex * std::cos(a) - ey * std::sin(a), y = sy + ex * std::sin(a) + ey * std::cos(a);
    x = cx + (x - cx) * sxScale;
    y = 366 + (y - 366) * pose.stretch;
    const double rx = x - (y - 366) * std::tan(lean);
    lo = std::min(lo, rx);
    hi = std::max(hi, rx);
  }
  return {lo, hi};
}

// A wide body's arms flung out would reach past the picture's sides and be cut by its edge: such
// an arm swings only as far as it fits, with room to spare.
double fittingArmAngle(double sx, double sy, double angle, const Pose& pose, double cx) {
  constexpr double kRoom = 8;
  for (double a = angle; std::fabs(a) > 0; a -= (angle > 0 ? 1 : -1)) {
    const auto [lo, hi] = armReach(sx, sy, a, pose, cx);
    if (lo >= kRoom && hi <= kPerformerWidth - kRoom) return a;
  }
  return 0;
}

// Cracks across the body and dark goo dripping from the top of the head: the horror details.
void drawHorrorMarks(Svg& svg, const BodyGeometry& body, const Grade& grade, Color base) {
  const double cx = body.cx, top = body.s.top, rx = body.s.halfWidth;
  const Color ink = grade.ink();
  const Color goo = grade.fixed(darken(base, 0.55));
  PathBuilder g;
  // The goo starts well outside the body, 30 above and to either side; the clip further down trims
  // it to the silhouette.
  g.move(cx - rx - 30, top - 30).line(cx + rx + 30, top - 30).line(cx + rx + 30, top + 20);
  // The goo edge runs right to left, dipping into a drip at a few places.
  const double drips[] = {0.72, 0.35, -0.1, -0.52};
  // Paired by index with drips, whose positions are fractions of the half width. Those have to
  // fall from right to left, because each curve starts where the previous drip ended.
  const double dripLength[] = {26, 44, 20, 36};
  double x = cx + rx + 30;
  for (int i = 0; i < 4; ++i) {
    const double dx = cx + drips[i] * rx;
    g.quad((x + dx) / 2 + 6, top + 30, dx + 7, top + 26);
    g.line(dx + 6, top + 24 + dripLength[i]);
    // The ends are 12 apart, so a radius of 6 makes a half circle as the tip of the drip.
    g.arc(6, 6, 0, false, true, dx - 6, top + 24 + dripLength[i]);
    g.line(dx - 7, top + 26);
    x = dx - 7;
  }
  g.quad((x + cx - rx - 30) / 2, top + 34, cx - rx - 30, top + 20).close();
  svg.open("clip-path=\"" + svg.clipPath("<path d=\"" + body.outline() + "\"/>") + "\"");
  svg.path(g, Paint::solid(goo).alpha(0.9));
  svg.close();

  PathBuilder crack;
  crack.move(cx - rx * 0.55, body.bottom - 96)
      .line(cx - rx * 0.42, body.bottom - 78)
      .line(cx - rx * 0.6, body.bottom - 60)
      .line(cx - rx * 0.46, body.bottom - 40);
  crack.move(cx + rx * 0.78, body.eyeY() + 30).line(cx + rx * 0.62, body.eyeY() + 44).line(cx + rx * 0.74, body.eyeY() + 58);
  svg.path(crack, Paint::line(ink, 4));
}

// Ears and horns sit behind the body; a tuft of hair sits on top of it.
void drawTopperBehind(Svg& svg, const BodyGeometry& body, Topper topper, Color base, Color ink, const Grade& grade) {
  // At 0.3 of the dome's height the body is about 0.71 of its half width. Going 12 further in
  // hides the root of the ear behind the body, which is painted later.
  const double cx = body.cx, y = body.s.top + body.s.dome * 0.3;
  const double x = body.halfWidthAt(y) - 12;
  for (int side : {-1, 1}) {
    // side mirrors the x offsets, so one set of numbers serves both ears.
    const double ex = cx + side * x;
    switch (topper) {
      case Topper::RoundEars:
        svg.circle(ex, y - 14, 22, Paint::outlined(base, ink, 6));
        svg.circle(ex, y - 14, 11, Paint::solid(grade.tone(rgb(0xffa3b8))).alpha(0.8));
        break;
      case Topper::PointyEars: {
        PathBuilder e;
        e.move(ex - side * 26, y + 6).line(ex + side * 10, y - 46).quad(ex + side * 22, y - 10, ex + side * 16, y + 14).close();
        svg.path(e, Paint::outlined(base, ink, 6));
        PathBuilder inner;
        inner.move(ex - side * 8, y).line(ex + side * 8, y - 30).line(ex + side * 12, y + 2).close();
        svg.path(inner, Paint::solid(grade.tone(rgb(0xffa3b8))).alpha(0.7));
        break;
      }
      case Topper::Nubs: {
        const double nx = cx + side * body.s.halfWidth * 0.42, ny = body.s.top + 14;
        PathBuilder n;
        n.move(nx - 14, ny + 10).quad(nx - 6 + side * 6, ny - 34, nx + side * 10, ny - 30).quad(nx + 16, ny - 6, nx + 14, ny + 10).close();
        svg.path(n, Paint::outlined(lighten(base, 0.35), ink, 6));
        break;
      }
      // None and Tuft add nothing behind the body.
      default: break;
    }
  }
}

// The roots lie 12 below the top of the head, so the tuft overlaps the outline and must be drawn
// after it.
void drawTuft(Svg& svg, const BodyGeometry& body, Color base, Color ink) {
  const double cx = body.cx, y = body.s.top + 4;
  PathBuilder t;
  t.move(cx - 16, y + 8).quad(cx - 30, y - 30, cx - 2, y - 34).quad(cx - 12, y - 16, cx + 2, y - 6)
      .quad(cx + 8, y - 40, cx + 30, y - 30).quad(cx + 12, y - 20, cx + 16, y + 8).close();
  svg.path(t, Paint::outlined(darken(base, 0.12), ink, 5));
}

}  // namespace

void drawPerformer(Svg& svg, const Identity& id, const Grade& grade, FrameKey key) {
  const BodyGeometry body(id.shape);
  const Pose pose = poseFor(key);
  const Color base = grade.tone(id.color);
  const Color ink = grade.ink();
  const double cx = body.cx;

  svg.ellipse(cx, 376, 96, 8, Paint::solid(grade.fixed(rgb(0x20182a))).alpha(0.2));

  // The feet stay planted while the body leans and stretches above them.
  const Color foot = darken(base, 0.25);
  svg.ellipse(cx - 40, 368, 34, 14, Paint::outlined(foot, ink, 6));
  svg.ellipse(cx + 40, 368, 34, 14, Paint::outlined(foot, ink, 6));

  // The lean shears the body over the planted feet rather than turning it about them: a turn would
  // swing the wide bottom corners (and the horror glow under them) down through the picture's
  // bottom edge.
  std::string transform = leanOver(pose.lean, 366);
  if (pose.stretch != 1) transform += " " + scaleAbout(1 / std::sqrt(pose.stretch), pose.stretch, cx, 366);
  svg.openTransform(transform);

  const double shoulderY = body.eyeY() + 80;
  const double shoulderX = body.halfWidthAt(shoulderY) - 6;
  drawArm(svg, cx - shoulderX, shoulderY, fittingArmAngle(cx - shoulderX, shoulderY, pose.leftArm, pose, cx), base,
          ink);
  drawArm(svg, cx + shoulderX, shoulderY, fittingArmAngle(cx + shoulderX, shoulderY, pose.rightArm, pose, cx), base,
          ink);

  drawTopperBehind(svg, body, id.topper, base, ink, grade);
  const std::string outline = body.outline();
  if (grade.look == Look::Horror) {
    // Red light from behind the performer: the horror stage is lit from below the horizon.
    svg.path(outline, Paint::line(grade.fixed(rgb(0xff2a3a)), 18).alpha(0.7).with("filter=\"" + svg.blur(6) + "\""));
  }
  svg.path(outline, Paint::solid(base));
  // One soft shade and a highlight, kept inside the body.
  svg.open("clip-path=\"" + svg.clipPath("<path d=\"" + outline + "\"/>") + "\"");
  svg.ellipse(cx + body.s.halfWidth * 1.05, body.bottom - 60, body.s.halfWidth * 0.75, 220,
              Paint::solid(darken(base, 0.3)).alpha(0.45));
  svg.ellipse(cx - 6, body.bottom - 44, body.s.halfWidth * 0.62, 56, Paint::solid(lighten(base, 0.28)).alpha(0.7));
  svg.ellipse(cx - body.s.halfWidth * 0.5, body.s.top + 34, 20, 12,
              Paint::solid(grade.fixed(rgb(0xffffff))).alpha(0.45).with("transform=\"" + rotate(-35, cx - body.s.halfWidth * 0.5, body.s.top + 34) + "\""));
  svg.close();
  svg.path(outline, Paint::line(ink, 7));
  if (id.topper == Topper::Tuft && id.role != Role::Bass) drawTuft(svg, body, base, ink);

  if (grade.look == Look::Horror) drawHorrorMarks(svg, body, grade, base);
  if (grade.look == Look::Cute && key != FrameKey::Muted) drawCheeks(svg, body, grade);
  drawEyes(svg, body, grade, key, pose.face);
  drawMouth(svg, body, grade, key);
  drawRoleSign(svg, id, body, grade);
  svg.close();

  if (key == FrameKey::Muted) drawSleepMarks(svg, body, grade);
}

// The grade is never the disabled one here; greyed performers come from callers that pass their
// own Grade.
std::string performerSvg(const Identity& id, Look look, FrameKey key) {
  Svg svg(kPerformerWidth, kPerformerHeight);
  drawPerformer(svg, id, Grade{look, false}, key);
  return svg.str();
}

}  // namespace artgen
