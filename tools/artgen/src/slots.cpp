// Slots: the glowing outline of a body where a performer can stand, brighter while selected.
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

std::string slotSvg(Look look, bool selected) {
  Svg svg(kPerformerWidth, kPerformerHeight);
  const SlotColors c = slotColors(look, selected);
  const BodyGeometry body(BodyShape{80, 104, 96, 6});
  const double glowAlpha = selected ? 0.95 : 0.7;

  // A soft spot of light on the floor.
  svg.circle(128, 366, 110, Paint::url(svg.radial({{0, c.floor, selected ? 0.9 : 0.6}, {1, c.floor, 0}}, 128, 366, 110))
                               .with("transform=\"" + scaleAbout(1, 0.16, 128, 366) + "\""));

  const std::string shapes = "<path d=\"" + body.outline() + "\"/>";
  svg.open("fill=\"" + svg.linear({{0, c.fill, selected ? 0.4 : 0.16}, {1, c.fill, selected ? 0.22 : 0.06}}, 0, 90, 0, 380) + "\"");
  svg.raw(shapes);
  svg.close();
  svg.open("fill=\"none\" stroke=\"" + c.glow.hex() + "\" stroke-width=\"" + num(selected ? 22 : 14) +
           "\" stroke-linejoin=\"round\" opacity=\"" + num(glowAlpha) + "\" filter=\"" + svg.blur(selected ? 9 : 6) + "\"");
  svg.raw(shapes);
  svg.close();
  svg.open("fill=\"none\" stroke=\"" + c.line.hex() + "\" stroke-width=\"" + num(selected ? 7 : 5) +
           "\" stroke-linejoin=\"round\" stroke-dasharray=\"" + (selected ? "none" : "18 12") + "\" opacity=\"" +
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

}  // namespace

int writeSlots(const std::string& artDir) {
  int count = 0;
  for (Look look : {Look::Cute, Look::Horror}) {
    for (bool selected : {false, true}) {
      writeFile(artDir + "/slots/slot_" + lookName(look) + "_" + (selected ? "selected" : "idle") + ".svg",
                slotSvg(look, selected));
      ++count;
    }
  }
  return count;
}

}  // namespace artgen
