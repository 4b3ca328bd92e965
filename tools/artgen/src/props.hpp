// Scenery props for the stages. Every prop has a cute form and a broken, twisted horror form;
// `baseY` is where a standing prop meets the floor.
#pragma once

#include "identities.hpp"
#include "svg.hpp"

namespace artgen {

// Carries the look through a whole scene. Build one per picture and hand the same one to each
// prop, since mixing styles would mix cute and horror forms.
struct PropStyle {
  Look look = Look::Cute;
  bool horror() const { return look == Look::Horror; }
  Color tone(Color c) const;     // horror props are dark, desaturated and red-lit
  Color outline(Color c) const;  // a soft outline, lighter than a performer's
};

// `size` is a scale factor, not a width: 1 gives a cloud about 220 units wide.
void cloud(Svg& s, const PropStyle& st, double x, double y, double size);
void hill(Svg& s, const PropStyle& st, double x, double baseY, double w, double h, Color c);
void sun(Svg& s, const PropStyle& st, double x, double y, double r);
void moon(Svg& s, const PropStyle& st, double x, double y, double r);
// Takes no style and looks the same in both looks.
void twinkle(Svg& s, Color c, double x, double y, double r, double alpha);
void roundTree(Svg& s, const PropStyle& st, double x, double baseY, double h);
void pine(Svg& s, const PropStyle& st, double x, double baseY, double h, bool snowy);
void lollipop(Svg& s, const PropStyle& st, double x, double baseY, double h, Color c);
void candyCane(Svg& s, const PropStyle& st, double x, double baseY, double h, bool flip);
void gumdrop(Svg& s, const PropStyle& st, double x, double baseY, double r, Color c);
// `leanLeft` matters only in horror, where the box tilts 9 degrees; the cute speaker stands
// upright.
void speaker(Svg& s, const PropStyle& st, double x, double baseY, double w, double h, bool leanLeft);
// Give neighbouring buildings different seeds, or equal sizes will show the same lit windows.
void building(Svg& s, const PropStyle& st, double x, double baseY, double w, double h, Color c, int seed);
void bubble(Svg& s, const PropStyle& st, double x, double y, double r);
void seaweed(Svg& s, const PropStyle& st, double x, double baseY, double h, int seed);
void coral(Svg& s, const PropStyle& st, double x, double baseY, double size, Color c);
// At size 1 the cute snowman is about 440 units tall with its hat.
void snowman(Svg& s, const PropStyle& st, double x, double baseY, double size);
void cactus(Svg& s, const PropStyle& st, double x, double baseY, double h);
void palm(Svg& s, const PropStyle& st, double x, double baseY, double h, bool flip);
void planet(Svg& s, const PropStyle& st, double x, double y, double r, Color c, bool ring);
void mushroom(Svg& s, const PropStyle& st, double x, double baseY, double h, Color cap);
void pumpkin(Svg& s, const PropStyle& st, double x, double baseY, double r);
// `x0` must be left of `x1`. One flag is hung per full 90 units, so a shorter span shows only the
// rope.
void bunting(Svg& s, const PropStyle& st, double x0, double x1, double y, double sag);
void glowingEyes(Svg& s, double x, double y, double size);
// `spread` is half the width of the beam at the bottom; the top is always 40 wide.
void spotlight(Svg& s, double topX, double topY, double bottomX, double bottomY, double spread, Color c, double alpha);

}  // namespace artgen
