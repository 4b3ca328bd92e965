/*
 * Holds the fixed table of performers, the lookup by name and the colour grades applied to them.
 * Each row goes through make, which turns the packed colours into Color values and derives the
 * body from the role and a variant number. Callers get references into the one shared table, so
 * nothing is copied.
 */
#include "identities.hpp"

#include <stdexcept>

namespace artgen {

namespace {
// Each role has a body type; identities inside a role vary a little around it.
BodyShape roleShape(Role role, int variant) {
  // Maps the variant to -4, 0 or 4. Beats with variant 2 has v = 4 and becomes 90 wide with its
  // top at 100; variant 1 is the plain body of the role.
  const double v = (variant % 3 - 1) * 4.0;
  switch (role) {
    case Role::Beats: return {86 + v, 100, 104 - v, 8};
    case Role::Bass: return {90 + v, 108, 100, 12};
    case Role::Chords: return {80 + v, 104, 96 + v, 4};
    case Role::Melody: return {72 + v, 96, 88 - v, 2};
    case Role::Voice: return {74 + v, 100, 98 + v, 14};
    case Role::Effect: return {78 + v, 116, 92, 6};
  }
  // Reached only by a value outside the enumeration.
  return {80, 104, 96, 4};
}

Identity make(const char* name, Role role, unsigned color, unsigned accent, Topper topper, int variant) {
  return {name, role, rgb(color), rgb(accent), topper, roleShape(role, variant)};
}
}  // namespace

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. The array size must match the number of rows: a missing row would leave an entry
// with a null name, which identityByName cannot compare.
const std::array<Identity, 20>& identities() {
  // Order follows the sound identity enumeration of the game.
  static const std::array<Identity, 20> table = {
      make("Black", Role::Effect, 0x3b3545, 0x9be7ff, Topper::PointyEars, 1),
      make("Blue", Role::Chords, 0x3d7be0, 0xff5c8a, Topper::Tuft, 0),
      make("Brown", Role::Beats, 0x9a6340, 0x4fd1c5, Topper::RoundEars, 1),
      make("Gizmet", Role::Voice, 0x1fa8a8, 0xffb03b, Topper::PointyEars, 0),
      make("Gold", Role::Bass, 0xe6b422, 0x6a4cc7, Topper::None, 1),
      make("Green", Role::Chords, 0x48b95a, 0xff7043, Topper::Nubs, 1),
      make("Grey", Role::Beats, 0x9b9aa8, 0xff5c8a, Topper::PointyEars, 2),
      make("Lime", Role::Melody, 0xa8e03e, 0xff6fae, Topper::Nubs, 0),
      make("Barkel", Role::Voice, 0x5c63d9, 0xffd84d, Topper::RoundEars, 1),
      make("Zestor", Role::Voice, 0xe0509e, 0x62e6c8, Topper::Tuft, 2),
      make("Daybo", Role::Voice, 0xb99cf7, 0xff8fa3, Topper::Nubs, 0),
      make("Orange", Role::Beats, 0xff8c2e, 0x3d8cff, Topper::None, 0),
      make("Pink", Role::Melody, 0xff9fcf, 0xffe14d, Topper::RoundEars, 1),
      make("Purple", Role::Bass, 0x8d56d1, 0xffd23f, Topper::PointyEars, 0),
      make("Red", Role::Voice, 0xe8433e, 0x56c8ff, Topper::None, 2),
      make("Siver", Role::Effect, 0xc4ccd8, 0xff5cab, Topper::None, 0),
      make("SkyBlue", Role::Chords, 0x68c9f2, 0xffd23f, Topper::RoundEars, 2),
      make("Tan", Role::Beats, 0xd9b28a, 0x7a5cff, Topper::Tuft, 0),
      make("White", Role::Melody, 0xf4f1ec, 0x5ab4ff, Topper::None, 2),
      make("Yellow", Role::Melody, 0xffd83b, 0xff5c8a, Topper::Tuft, 1),
  };
  return table;
}

// Searches in table order for an exact, case-sensitive match. An unknown name throws, which main
// reports before it exits with 1.
const Identity& identityByName(const std::string& name) {
  for (const Identity& id : identities()) {
    if (name == id.name) return id;
  }
  throw std::invalid_argument("unknown identity " + name);
}

const char* lookName(Look look) { return look == Look::Cute ? "cute" : "horror"; }

// Brightness alone sets the grey-purple, with green kept lowest: a luminance of 100 gives 92, 76,
// 106. Mixing with the original colour at 0.18 keeps a trace of its hue.
Color horrorTone(Color c) {
  const double l = luminance(c);
  const Color greyPurple{l * 0.62 + 30, l * 0.52 + 24, l * 0.66 + 40};
  return mix(greyPurple, c, 0.18);
}

Color disabledTone(Color c) { return lighten(greyscale(c), 0.35); }

}  // namespace artgen
