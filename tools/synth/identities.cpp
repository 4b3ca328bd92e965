/*
 * Ties each identity's name and role to the function that renders its loops, in one constant table
 * handed out by reference.
 */
#include "identities.h"

namespace vsynth {

const std::vector<Identity>& identities() {
  // Built once, on the first call, and kept until the program exits, so returned references stay
  // valid. Role text must match exactly what loopLoudnessTarget compares: "bass" gives -17 LUFS,
  // an unknown spelling -18.5.
  static const std::vector<Identity> table{
      {"Black", "effects", renderBlack},     {"Blue", "chords", renderBlue},
      {"Brown", "beats", renderBrown},       {"Gizmet", "voices", renderGizmet},
      {"Gold", "bass", renderGold},          {"Green", "chords", renderGreen},
      {"Grey", "beats", renderGrey},         {"Lime", "melodies", renderLime},
      {"Barkel", "voices", renderBarkel},    {"Zestor", "voices", renderZestor},
      {"Daybo", "voices", renderDaybo},      {"Orange", "beats", renderOrange},
      {"Pink", "melodies", renderPink},      {"Purple", "bass", renderPurple},
      {"Red", "voices", renderRed},          {"Siver", "effects", renderSiver},
      {"SkyBlue", "chords", renderSkyBlue},  {"Tan", "beats", renderTan},
      {"White", "melodies", renderWhite},    {"Yellow", "melodies", renderYellow},
  };
  return table;
}

}  // namespace vsynth
