// The twenty sound identities: their colour, their role and the proportions of their body.
#pragma once

#include <array>
#include <string>

#include "svg.hpp"

namespace artgen {

enum class Role { Beats, Bass, Chords, Melody, Voice, Effect };

struct BodyShape {
  double halfWidth;  // half width of the dome
  double dome;       // height of the rounded top
  double top;        // y of the top of the head
  double flare;      // how much wider the body gets towards the feet
};

// A little feature on the head so that performers of one role tell apart by shape too.
enum class Topper { None, RoundEars, PointyEars, Tuft, Nubs };

struct Identity {
  const char* name;
  Role role;
  Color color;
  Color accent;  // colour of the role sign
  Topper topper;
  BodyShape shape;
};

const std::array<Identity, 20>& identities();
const Identity& identityByName(const std::string& name);

// Looks are a colour grade plus details: the horror look keeps the silhouette.
enum class Look { Cute, Horror };
const char* lookName(Look look);

// The horror grade: desaturated towards grey-purple, a touch darker.
Color horrorTone(Color c);
// The greyed-out grade of a disabled icon.
Color disabledTone(Color c);

}  // namespace artgen
