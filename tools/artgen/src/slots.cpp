// Slots: the glowing outline of a body where a performer can stand, brighter while selected, and
// the frames of the vector-drawn slots' idle animations.
#include <cmath>

#include "library.hpp"
#include "performer.hpp"

namespace artgen {

namespace {

struct SlotColors {
  Color line, glow, fill, floor;
};

SlotColors slotColors(Look look, bool selected) {
  if (look == Look::Cute) {
    return selected ? SlotColors{rgb(0xffffff), rgb(0x6fdcff), rgb(0xbff0ff), rgb(0x9fe8ff)}
                    : SlotColors{rgb(0xf2fbff), rgb(0x7fcdf0), rgb(0xcfeeff), rgb(0xa9dcf2)};
  }
  return selected ? SlotColors{rgb(0xffd0d0), rgb(0xff2e3f), rgb(0xff6b6b), rgb(0xff3040)}
                  : SlotColors{rgb(0xe08aa0), rgb(0xb02a4a), rgb(0x8a4a66), rgb(0x9a2a48)};
}

// How an idle frame differs from the still slot: the dashes march round the outline (`dashShift`
// in units along it) and the glow breathes (`breath` from 0 to 1).
struct IdleMotion {
  double dashShift = 0;
  double breath = 0;
};

std::string slotSvg(Look look, bool selected, IdleMotion motion = {}) {
  Svg svg(kPerformerWidth, kPerformerHeight);
  const SlotColors c = slotColors(look, selected);
  const BodyGeometry body(BodyShape{80, 104, 96, 6});
  const double glowAlpha = (selected ? 0.95 : 0.7) + 0.25 * motion.breath;

  // A soft spot of light on the floor.
  svg.circle(128, 366, 110, Paint::url(svg.radial({{0, c.floor, selected ? 0.9 : 0.6}, {1, c.floor, 0}}, 128, 366, 110))
                               .with("transform=\"" + scaleAbout(1, 0.16, 128, 366) + "\""));

  const std::string shapes = "<path d=\"" + body.outline() + "\"/>";
  svg.open("fill=\"" + svg.linear({{0, c.fill, selected ? 0.4 : 0.16}, {1, c.fill, selected ? 0.22 : 0.06}}, 0, 90, 0, 380) + "\"");
  svg.raw(shapes);
  svg.close();
  svg.open("fill=\"none\" stroke=\"" + c.glow.hex() + "\" stroke-width=\"" + num((selected ? 22 : 14) + 8 * motion.breath) +
           "\" stroke-linejoin=\"round\" opacity=\"" + num(glowAlpha) + "\" filter=\"" + svg.blur(selected ? 9 : 6) + "\"");
  svg.raw(shapes);
  svg.close();
  svg.open("fill=\"none\" stroke=\"" + c.line.hex() + "\" stroke-width=\"" + num(selected ? 7 : 5) +
           "\" stroke-linejoin=\"round\" stroke-dasharray=\"" + (selected ? "none" : "18 12") +
           "\" stroke-dashoffset=\"" + num(-motion.dashShift) + "\" opacity=\"" +
           num(selected ? 1 : 0.95) + "\"");
  svg.raw(shapes);
  svg.close();
  if (selected) {
    // Sparkles around a selected slot.
    const double spots[][3] = {{38, 120, 10}, {222, 150, 8}, {214, 70, 6}, {44, 250, 6}};
    for (const auto& s : spots) {
      PathBuilder p;
      p.move(s[0], s[1] - s[2] * 2).quad(s[0], s[1], s[0] + s[2] * 2, s[1]).quad(s[0], s[1], s[0], s[1] + s[2] * 2)
          .quad(s[0], s[1], s[0] - s[2] * 2, s[1]).quad(s[0], s[1], s[0], s[1] - s[2] * 2).close();
      svg.path(p, Paint::solid(c.line));
    }
  }
  return svg.str();
}

// What a performer shows over its head while it waits for the clock's next boundary: a speech
// bubble with three dots, as the soundboard's pads show their waiting dots.
std::string waitingSvg() {
  Svg svg(160, 112);
  svg.circle(80, 54, 52, Paint::solid(rgb(0x20182a)).alpha(0.18).with("filter=\"" + svg.blur(4) + "\""));
  PathBuilder bubble;
  bubble.move(30, 20)
      .line(130, 20)
      .quad(150, 20, 150, 40)
      .line(150, 62)
      .quad(150, 82, 130, 82)
      .line(92, 82)
      .line(80, 102)
      .line(68, 82)
      .line(30, 82)
      .quad(10, 82, 10, 62)
      .line(10, 40)
      .quad(10, 20, 30, 20)
      .close();
  svg.path(bubble, Paint::outlined(rgb(0xffffff), kInk, 6));
  for (int i = 0; i < 3; ++i) svg.circle(50 + 30 * i, 51, 10, Paint::solid(rgb(0x7a5cff)));
  return svg.str();
}

}  // namespace

int writeSlots(const std::string& artDir) {
  int count = 0;
  writeFile(artDir + "/slots/slot_waiting.svg", waitingSvg());
  ++count;
  for (Look look : {Look::Cute, Look::Horror}) {
    for (bool selected : {false, true}) {
      writeFile(artDir + "/slots/slot_" + lookName(look) + "_" + (selected ? "selected" : "idle") + ".svg",
                slotSvg(look, selected));
      ++count;
    }
    // The idle shine: the dashed outline with its glow swelled, never the solid outline and
    // sparkles that mark the slot under a dragged icon.
    writeFile(artDir + "/slots/slot_" + lookName(look) + "_shine.svg", slotSvg(look, false, IdleMotion{0, 0.8}));
    ++count;
    // The vector-drawn slot's idle clip: frames 0-7 march the dashes one period (30 units) round
    // the outline, frames 8-15 breathe the glow in and out.
    for (int n = 0; n < 16; ++n) {
      IdleMotion m;
      if (n < 8) m.dashShift = n * 30.0 / 8;
      else m.breath = std::sin(3.14159265358979 * (n - 8) / 8.0);
      writeFile(artDir + "/slots/slot_" + lookName(look) + "_idle_" + (n < 10 ? "0" : "") + std::to_string(n) + ".svg",
                slotSvg(look, false, m));
      ++count;
    }
  }
  return count;
}

}  // namespace artgen
