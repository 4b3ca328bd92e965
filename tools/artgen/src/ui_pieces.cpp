// Interface pieces: buttons, popups, the record button, bars, tags, toggles and the loading
// canvas. Pieces drawn in white are meant to be tinted with the theme's accent colour.
#include <cmath>

#include "library.hpp"
#include "performer.hpp"
#include "performer_parts.hpp"
#include "ui.hpp"

namespace artgen {

namespace {

// Builds the larger interface pictures, each function returning the finished SVG text of one
// piece. Most pieces are stacked from back to front: a shadow or glow, the body, glosses, and a
// dark rim. writeUiPieces calls all of these functions while filling its table and only then
// writes the files, and writeUi runs it after or before the icon writer, adding up both counts.
const Color kWhite = rgb(0xffffff);
const Color kShade = rgb(0xdcd6e6);

std::string roundButton() {
  Svg s(256, 256);
  s.circle(128, 138, 112, Paint::solid(rgb(0x20182a)).alpha(0.25));
  s.circle(128, 124, 112, Paint::solid(kShade));
  // clipPath() stores the definition and returns the reference that the group needs. Everything up
  // to close() is cut to the button's disc.
  s.open("clip-path=\"" + s.clipPath("<circle cx=\"128\" cy=\"124\" r=\"112\"/>") + "\"");
  // The white disc is smaller and sits 12 units higher. Its bottom is at 220 while the shaded one
  // ends at 236, which leaves a shaded crescent as the button's lower edge; at the top the clip
  // trims what sticks out.
  s.circle(128, 112, 108, Paint::solid(kWhite));
  s.ellipse(92, 62, 40, 20, Paint::solid(kWhite).alpha(0.9).with("transform=\"rotate(-30 92 62)\""));
  s.close();
  // The rim comes after close() because half of its stroke lies outside the disc and would be
  // clipped away.
  s.circle(128, 124, 112, Paint::line(kInk, 10));
  return s.str();
}

// A light disc laid behind an icon whose own picture is dark to its rim (the black performer's):
// on a dark tray it gives the icon an edge, on a light one it is not seen.
std::string halo() {
  Svg s(128, 128);
  s.circle(64, 64, 62, Paint::solid(kWhite).alpha(0.35));
  s.circle(64, 64, 58, Paint::solid(kShade));
  return s.str();
}

std::string squareButton() {
  Svg s(256, 256);
  s.rect(16, 28, 224, 216, 56, Paint::solid(rgb(0x20182a)).alpha(0.25));
  s.rect(16, 14, 224, 220, 56, Paint::solid(kShade));
  s.open("clip-path=\"" + s.clipPath("<rect x=\"16\" y=\"14\" width=\"224\" height=\"220\" rx=\"56\"/>") + "\"");
  // As on the round button, the white face is shifted up: it ends at 216 and the shaded one at
  // 234, so a band of 18 units stays visible below.
  s.rect(16, 4, 224, 212, 56, Paint::solid(kWhite));
  s.ellipse(70, 50, 34, 14, Paint::solid(kWhite).alpha(0.9));
  s.close();
  s.rect(16, 14, 224, 220, 56, Paint::line(kInk, 10));
  return s.str();
}

std::string popup() {
  Svg s(1000, 720);
  // The shadow reaches 20 units below the panel, and the blur spreads it further; the canvas
  // leaves room for this around the panel.
  s.rect(60, 80, 880, 600, 64, Paint::solid(rgb(0x20182a)).alpha(0.35).with("filter=\"" + s.blur(22) + "\""));
  s.rect(50, 40, 900, 620, 64, Paint::outlined(kWhite, kInk, 10));
  // A thin gloss just under the rim, above where a title sits (lower, it crossed the title).
  s.rect(110, 51, 780, 12, 6, Paint::solid(rgb(0xf3eff8)));
  return s.str();
}

// Both states share one canvas size and centre, so swapping the pictures does not shift the
// button.
std::string recordButton(bool recording) {
  Svg s(192, 192);
  const Color red = rgb(0xf0324a);
  if (recording) {
    s.circle(96, 96, 90, Paint::solid(red).alpha(0.45).with("filter=\"" + s.blur(6) + "\""));
    s.circle(96, 96, 78, Paint::outlined(red, kInk, 8));
    s.circle(96, 96, 64, Paint::line(kWhite, 5).alpha(0.6));
    s.rect(70, 70, 52, 52, 12, Paint::outlined(kWhite, kInk, 6));
  } else {
    s.circle(96, 102, 80, Paint::solid(rgb(0x20182a)).alpha(0.25));
    s.circle(96, 96, 80, Paint::outlined(kWhite, kInk, 8));
    s.circle(96, 96, 44, Paint::outlined(red, kInk, 6));
    s.ellipse(84, 82, 14, 9, Paint::solid(kWhite).alpha(0.7));
  }
  return s.str();
}

std::string progressBackground() {
  Svg s(512, 48);
  s.rect(4, 4, 504, 40, 20, Paint::outlined(rgb(0x3a3048), kInk, 6));
  s.rect(14, 10, 484, 10, 5, Paint::solid(rgb(0x000000)).alpha(0.25));
  return s.str();
}

std::string progressFill() {
  Svg s(512, 48);
  const std::string clip = s.clipPath("<rect x=\"4\" y=\"4\" width=\"504\" height=\"40\" rx=\"20\"/>");
  // The same rectangle as in progressBackground(), so that the fill covers the trough exactly when
  // the two are laid over each other.
  s.rect(4, 4, 504, 40, 20, Paint::solid(kWhite));
  s.open("clip-path=\"" + clip + "\"");
  PathBuilder stripes;
  // Each stripe leans 26 units over the full height and ends above the foot of the next one:
  // stripe 0 runs from (0, 48) to (26, 0), stripe 1 starts at (26, 48). The row overruns the bar's
  // right end and the clip cuts it off.
  for (int i = -1; i < 22; ++i) stripes.move(i * 26.0, 48).line(i * 26.0 + 26, 0);
  s.path(stripes, Paint::line(kShade, 9));
  s.rect(12, 9, 488, 9, 4.5, Paint::solid(kWhite).alpha(0.8));
  s.close();
  s.rect(4, 4, 504, 40, 20, Paint::line(kInk, 6));
  return s.str();
}

std::string tagLock() {
  Svg s(96, 96);
  s.circle(48, 48, 44, Paint::outlined(rgb(0xffd23f), kInk, 6));
  PathBuilder shackle;
  // The legs end at 46, below the top of the lock's body at 44, so the body drawn later hides
  // their ends.
  shackle.move(34, 46).line(34, 34).arc(14, 14, 0, false, true, 62, 34).line(62, 46);
  s.path(shackle, Paint::line(kInk, 14));
  s.path(shackle, Paint::line(rgb(0xb8b4c8), 6));
  s.rect(26, 44, 44, 32, 8, Paint::outlined(rgb(0xf0a020), kInk, 5));
  s.circle(48, 58, 5, Paint::solid(kInk));
  s.rect(46, 58, 4, 10, 2, Paint::solid(kInk));
  return s.str();
}

std::string tagNew() {
  Svg s(160, 80);
  s.rect(6, 10, 148, 60, 30, Paint::outlined(rgb(0xff4f7a), kInk, 6));
  // The letters are drawn as strokes so no font is needed.
  PathBuilder n;
  // One line of code per letter; the E lifts the pen once more for its middle bar.
  n.move(32, 54).line(32, 26).line(54, 54).line(54, 26);
  n.move(90, 26).line(70, 26).line(70, 54).line(90, 54).move(70, 40).line(86, 40);
  n.move(102, 26).line(110, 54).line(118, 36).line(126, 54).line(134, 26);
  s.path(n, Paint::line(kWhite, 7));
  return s.str();
}

std::string tagDownload() {
  Svg s(96, 96);
  s.circle(48, 48, 44, Paint::outlined(rgb(0x3d9cff), kInk, 6));
  PathBuilder a;
  a.move(48, 22).line(48, 58).move(32, 44).line(48, 60).line(64, 44).move(28, 72).line(68, 72);
  s.path(a, Paint::line(kWhite, 9));
  return s.str();
}

std::string toggle(bool on) {
  Svg s(160, 80);
  const Color track = on ? rgb(0x4fcf6a) : rgb(0xb8b2c4);
  s.rect(6, 8, 148, 64, 32, Paint::outlined(track, kInk, 6));
  s.rect(18, 16, 124, 14, 7, Paint::solid(kWhite).alpha(0.3));
  // Both places are 38 units from the middle at 80, which leaves the same 11 units between the
  // knob and the end of the track on either side.
  const double x = on ? 118 : 42;
  s.circle(x, 43, 25, Paint::solid(rgb(0x20182a)).alpha(0.2));
  s.circle(x, 40, 25, Paint::outlined(kWhite, kInk, 5));
  return s.str();
}

std::string spinner() {
  Svg s(128, 128);
  const double pi = 3.14159265358979;
  for (int i = 0; i < 8; ++i) {
    // Starts at the top and goes clockwise, since y grows downwards. The dots swell from radius 8
    // to 17.1 and their opacity rises from 0.3 to 1, so the last one, just left of the top, looks
    // like the head of a trail.
    const double a = i * pi / 4 - pi / 2;
    const double r = 8 + i * 1.3;
    s.circle(64 + std::cos(a) * 44, 64 + std::sin(a) * 44, r, Paint::outlined(kWhite, kInk, 4).alpha(0.3 + i * 0.1));
  }
  return s.str();
}

std::string tick() {
  Svg s(128, 128);
  s.circle(64, 64, 56, Paint::outlined(rgb(0x4fcf6a), kInk, 7));
  PathBuilder c;
  c.move(36, 66).line(56, 86).line(94, 44);
  s.path(c, Paint::line(kWhite, 14));
  return s.str();
}

std::string tray() {
  Svg s(1920, 220);
  s.rect(20, 22, 1880, 220, 64, Paint::solid(rgb(0x20182a)).alpha(0.25).with("filter=\"" + s.blur(8) + "\""));
  // Opaque: scenery in front of the stage (the crowds) stands behind the tray and must not show
  // through it.
  s.rect(20, 12, 1880, 240, 64, Paint::outlined(kWhite, kInk, 8));
  s.rect(60, 30, 1800, 16, 8, Paint::solid(kShade).alpha(0.7));
  return s.str();
}

std::string white() {
  Svg s(16, 16);
  s.rect(0, 0, 16, 16, 0, Paint::solid(kWhite));
  return s.str();
}

std::string loadingCanvas() {
  Svg s(1920, 1080);
  s.rect(0, 0, 1920, 1080, 0, Paint::url(s.linear({{0, rgb(0x8f7bff)}, {1, rgb(0xff9fcf)}}, 0, 0, 1920, 1080)));
  // Confetti and notes drifting over the gradient.
  for (int i = 0; i < 46; ++i) {
    // Fixed steps wrapped at the canvas size scatter the pieces without a random source, so each
    // run gives the same picture. For i = 5, x is 2165 - 1920 = 245 and y is 1195 - 1080 = 115.
    const double x = std::fmod(i * 421.0 + 60, 1920), y = std::fmod(i * 233.0 + 30, 1080);
    const Color cs[] = {rgb(0xffffff), rgb(0xffd23f), rgb(0x68c9f2), rgb(0xa8e03e)};
    if (i % 3 == 0) {
      PathBuilder note;
      // The stems stand 8 units right of the centres of the two heads drawn below, inside their
      // radius of 12, so that they join.
      note.move(x + 14, y).line(x + 14, y - 44).line(x + 40, y - 52).line(x + 40, y - 8);
      s.path(note, Paint::line(kWhite, 6).alpha(0.45));
      s.ellipse(x + 6, y, 12, 9, Paint::solid(kWhite).alpha(0.45));
      s.ellipse(x + 32, y - 8, 12, 9, Paint::solid(kWhite).alpha(0.45));
    } else {
      s.circle(x, y, 6 + i % 7, Paint::solid(cs[i % 4]).alpha(0.55));
    }
  }
  // A little band waiting for the curtain.
  const char* band[] = {"Orange", "Blue", "Yellow", "Red", "Purple"};
  for (int i = 0; i < 5; ++i) {
    const double x = 960 + (i - 2) * 230;
    // The scale applies first, then the shift, so the offsets are scaled by hand. The performer's
    // own point (128, 384) lands on (x, 1060), with x going from 500 to 1420 in steps of 230.
    s.openTransform(translate(x - 128 * 0.8, 1060 - 384 * 0.8) + " scale(0.8)");
    drawPerformer(s, identityByName(band[i]), Grade{}, i % 2 == 0 ? FrameKey::MouthOpen : FrameKey::Idle);
    s.close();
  }
  return s.str();
}

}  // namespace

int writeUiPieces(const std::string& uiDir) {
  const std::pair<const char*, std::string> pieces[] = {
      {"button_round", roundButton()},
      {"button_square", squareButton()},
      {"halo", halo()},
      {"popup", popup()},
      {"record_idle", recordButton(false)},
      {"record_recording", recordButton(true)},
      {"progress_bg", progressBackground()},
      {"progress_fill", progressFill()},
      {"tag_lock", tagLock()},
      {"tag_new", tagNew()},
      {"tag_download", tagDownload()},
      {"toggle_on", toggle(true)},
      {"toggle_off", toggle(false)},
      {"loading_canvas", loadingCanvas()},
      {"spinner", spinner()},
      {"tick", tick()},
      {"tray", tray()},
      {"white", white()},
  };
  for (const auto& [name, text] : pieces) writeFile(uiDir + "/" + name + ".svg", text);
  // The size of the table, not a tally of successful writes.
  return static_cast<int>(std::size(pieces));
}

int writeUi(const std::string& artDir) { return writeUiGlyphs(artDir + "/ui") + writeUiPieces(artDir + "/ui"); }

}  // namespace artgen
