// Interface glyphs: white shapes with a dark outline, readable on any button colour.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "performer.hpp"
#include "ui.hpp"

namespace artgen {

namespace {

// Draws each icon of the interface as an SVG picture of its own on a 128 x 128 canvas. The drawing
// functions share one signature, taking the Svg to draw into, so writeUiGlyphs can keep them in a
// table beside their file names and run them in a loop. Most build a path and hand it to filled()
// or stroked(), which add the dark outline, then lay details on top. Later shapes cover earlier
// ones, so the order of calls inside a function is part of the picture.
const Color kGlyph = rgb(0xffffff);

// Filled shapes: the outline is a wide stroke drawn under the fill, so it only shows outside.
void filled(Svg& s, const std::string& d) {
  // Half of the 16 unit stroke falls outside the path, so the shape grows by 8 units all round;
  // points need that much room to the canvas edge.
  s.path(d, Paint::line(kInk, 16));
  s.path(d, Paint::solid(kGlyph));
}
// Strokes: a wide dark stroke under a narrower white one.
void stroked(Svg& s, const std::string& d, double width = 14) {
  // The extra 14 units leave a dark rim of 7 on either side, whatever the width. Lines that cross
  // belong in one path: its white pass comes after its whole dark pass, so no dark edge cuts
  // through the crossing.
  s.path(d, Paint::line(kInk, width + 14));
  s.path(d, Paint::line(kGlyph, width));
}

std::string speakerPath() {
  PathBuilder p;
  p.move(18, 50).line(40, 50).line(66, 26).line(66, 102).line(40, 78).line(18, 78).close();
  return p.str();
}

void mute(Svg& s) {
  filled(s, speakerPath());
  PathBuilder x;
  x.move(80, 48).line(108, 80).move(108, 48).line(80, 80);
  stroked(s, x.str(), 11);
}

void unmute(Svg& s) {
  filled(s, speakerPath());
  PathBuilder w;
  w.move(80, 48).quad(92, 64, 80, 80).move(92, 34).quad(116, 64, 92, 94);
  stroked(s, w.str(), 10);
}

void solo(Svg& s) {
  // One performer alone in its spotlight.
  PathBuilder beam;
  beam.move(52, 8).line(76, 8).line(110, 118).line(18, 118).close();
  s.path(beam, Paint::solid(kGlyph).alpha(0.35));
  PathBuilder body;
  // The arc spans 40 to 88, exactly twice its x radius of 24, so it is a half ellipse whose top
  // lies at 70 - 26 = 44.
  body.move(40, 112).line(40, 70).arc(24, 26, 0, false, true, 88, 70).line(88, 112).close();
  filled(s, body.str());
  s.circle(56, 72, 5, Paint::solid(kInk));
  s.circle(72, 72, 5, Paint::solid(kInk));
  PathBuilder smile;
  smile.move(56, 88).quad(64, 96, 72, 88);
  s.path(smile, Paint::line(kInk, 4));
}

void close(Svg& s) {
  PathBuilder x;
  x.move(34, 34).line(94, 94).move(94, 34).line(34, 94);
  stroked(s, x.str(), 16);
}

void settings(Svg& s) {
  PathBuilder g;
  const double pi = 3.14159265358979;
  const int teeth = 8;
  // Even steps are teeth at radius 50, odd ones the gaps at 38. Steps are 22.5 degrees apart and
  // each covers about 8.7 degrees to either side of its middle; the 5 degrees left between two
  // steps become the sloping flank of a tooth.
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * pi / teeth - pi / (teeth * 2.6), a1 = i * pi / teeth + pi / (teeth * 2.6);
    const double r = i % 2 == 0 ? 50 : 38;
    if (i == 0) g.move(64 + r * std::cos(a0), 64 + r * std::sin(a0));
    else g.line(64 + r * std::cos(a0), 64 + r * std::sin(a0));
    g.line(64 + r * std::cos(a1), 64 + r * std::sin(a1));
  }
  g.close();
  filled(s, g.str());
  s.circle(64, 64, 15, Paint::outlined(kInk, kInk, 2));
}

void back(Svg& s) {
  PathBuilder a;
  a.move(100, 64).line(34, 64).move(62, 34).line(32, 64).line(62, 94);
  stroked(s, a.str(), 16);
}

// Two stacked chevrons pointing down: more lies below, scroll on.
void more(Svg& s) {
  PathBuilder c;
  c.move(30, 34).line(64, 64).line(98, 34).move(30, 70).line(64, 100).line(98, 70);
  stroked(s, c.str(), 14);
}

void play(Svg& s) {
  PathBuilder t;
  t.move(42, 26).line(104, 64).line(42, 102).close();
  filled(s, t.str());
}

void pause(Svg& s) {
  // The bars are 16 units apart and each outline reaches 8 outwards, so the two meet at x = 64 and
  // the gap is dark throughout.
  s.rect(34, 28, 22, 72, 8, Paint::line(kInk, 16));
  s.rect(72, 28, 22, 72, 8, Paint::line(kInk, 16));
  s.rect(34, 28, 22, 72, 8, Paint::solid(kGlyph));
  s.rect(72, 28, 22, 72, 8, Paint::solid(kGlyph));
}

void share(Svg& s) {
  PathBuilder l;
  l.move(92, 32).line(36, 64).line(92, 96);
  stroked(s, l.str(), 8);
  // The discs sit on the corner points of the line and are drawn after it to hide its ends and its
  // bend; move both together.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{92, 32}, {36, 64}, {92, 96}}) {
    s.circle(x, y, 17, Paint::outlined(kGlyph, kInk, 7));
  }
}

void trash(Svg& s) {
  PathBuilder can;
  can.move(34, 44).line(94, 44).line(88, 110).line(40, 110).close();
  filled(s, can.str());
  s.rect(26, 30, 76, 14, 6, Paint::outlined(kGlyph, kInk, 7));
  s.rect(52, 18, 24, 14, 5, Paint::outlined(kGlyph, kInk, 7));
  PathBuilder ribs;
  ribs.move(52, 58).line(54, 96).move(64, 58).line(64, 96).move(76, 58).line(74, 96);
  s.path(ribs, Paint::line(kInk, 5));
}

void home(Svg& s) {
  PathBuilder h;
  h.move(64, 18).line(112, 60).line(98, 60).line(98, 108).line(30, 108).line(30, 60).line(16, 60).close();
  filled(s, h.str());
  s.rect(54, 76, 20, 32, 5, Paint::solid(kInk));
}

void horror(Svg& s) {
  // A ghost with a crooked grin.
  PathBuilder g;
  g.move(26, 110).line(26, 58).arc(38, 40, 0, false, true, 102, 58).line(102, 110).line(89, 98).line(77, 110).line(64, 98)
      .line(51, 110).line(38, 98).close();
  filled(s, g.str());
  PathBuilder eyes;
  eyes.move(40, 52).line(58, 60).line(42, 66).close().move(88, 52).line(70, 60).line(86, 66).close();
  s.path(eyes, Paint::solid(rgb(0xe0222e)));
  PathBuilder grin;
  grin.move(42, 78).line(50, 86).line(58, 78).line(66, 86).line(74, 78).line(82, 84);
  s.path(grin, Paint::line(kInk, 5));
}

void cute(Svg& s) {
  PathBuilder h;
  h.move(64, 108).cubic(14, 76, 14, 28, 44, 28).cubic(56, 28, 62, 36, 64, 44).cubic(66, 36, 72, 28, 84, 28)
      .cubic(114, 28, 114, 76, 64, 108).close();
  filled(s, h.str());
  // The rotation turns about the ellipse's own centre, so 46 50 must follow if the highlight is
  // moved.
  s.ellipse(46, 50, 9, 6, Paint::solid(rgb(0xffc8dc)).with("transform=\"rotate(-30 46 50)\""));
}

}  // namespace

int writeUiGlyphs(const std::string& uiDir) {
  const std::vector<std::pair<const char*, std::function<void(Svg&)>>> glyphs = {
      {"icon_mute", mute},         {"icon_unmute", unmute}, {"icon_solo", solo}, {"icon_close", close},
      {"icon_settings", settings}, {"icon_back", back},     {"icon_play", play}, {"icon_pause", pause},
      {"icon_share", share},       {"icon_delete", trash},  {"icon_home", home}, {"icon_horror", horror},
      {"icon_cute", cute},         {"icon_more", more}};
  // A fresh Svg per icon keeps shapes and definition ids from running over into the next file.
  for (const auto& [name, draw] : glyphs) {
    Svg svg(128, 128);
    draw(svg);
    writeFile(uiDir + "/" + name + ".svg", svg.str());
  }
  return static_cast<int>(glyphs.size());
}

}  // namespace artgen
