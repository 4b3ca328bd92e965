// Tray icons: a round badge that shows the performer's face, greyed out while disabled.
#include "library.hpp"
#include "performer.hpp"

namespace artgen {

namespace {

// Builds a 128 by 128 badge for each identity, look and enabled state and writes each to its own
// file, 80 in all for twenty identities. iconSvg stacks a shadow, a shaded disc and the idle
// performer clipped to a circle, then lays the rim and ink rings over the clipped edge. One Grade
// supplies the colours, so the disabled state greys the badge as a whole.
std::string iconSvg(const Identity& id, Look look, bool disabled) {
  Svg svg(128, 128);
  const Grade grade{look, disabled};
  const Color base = grade.tone(id.color);
  const Color back = look == Look::Cute ? lighten(base, 0.62) : grade.fixed(mix(rgb(0x2a1430), rgb(0x8a1f2f), 0.35));
  const Color rim = look == Look::Cute ? grade.fixed(rgb(0xffffff)) : grade.fixed(rgb(0x5a2035));

  svg.circle(64, 67, 58, Paint::solid(grade.fixed(rgb(0x20182a))).alpha(0.25));
  svg.circle(64, 63, 58, Paint::url(svg.radial({{0, lighten(back, 0.25)}, {1, back}}, 56, 48, 70)));
  const double s = 0.6;
  const BodyGeometry body(id.shape);
  // The point 16 below the eyes is what lands on the disc's centre at (64, 63), so faces line up
  // although head heights differ between bodies.
  const double focusY = body.eyeY() + 16;
  svg.open("clip-path=\"" + svg.clipPath("<circle cx=\"64\" cy=\"63\" r=\"55\"/>") + "\"");
  svg.openTransform(translate(64 - 128 * s, 63 - focusY * s) + " scale(" + num(s) + ")");
  drawPerformer(svg, id, grade, FrameKey::Idle);
  svg.close();
  svg.close();
  svg.circle(64, 63, 56, Paint::line(rim, 5).alpha(0.9));
  svg.circle(64, 63, 59, Paint::line(grade.ink(), 5));
  return svg.str();
}

}  // namespace

int writeIcons(const std::string& artDir) {
  int count = 0;
  for (const Identity& id : identities()) {
    for (Look look : {Look::Cute, Look::Horror}) {
      for (bool disabled : {false, true}) {
        writeFile(artDir + "/icons/icon_" + id.name + "_" + lookName(look) + "_" + (disabled ? "disabled" : "enabled") +
                      ".svg",
                  iconSvg(id, look, disabled));
        ++count;
      }
    }
  }
  return count;
}

}  // namespace artgen
