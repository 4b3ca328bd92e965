/*
 * Turns a performer's name into its key timings and asset paths. The name leads through
 * performerTable to a role, the role to a pair of beat patterns, and the chosen pattern is scaled
 * from beats to seconds. Performers that share a role therefore move alike and differ only in the
 * files their paths name. The tables are built on first use and stay constant, so the references
 * handed out remain valid.
 */
#include "game/animation/performer_frame_keys.h"

#include <map>
#include <nlohmann/json.hpp>
#include <utility>

namespace vrinko::game {

namespace {

// A pattern in beats; turned into seconds with kPerformerBeat.
using Pattern = std::vector<std::pair<const char*, float>>;

struct RolePatterns {
  Pattern loop1, loop2;
};

// Beats sway left and right on every beat, twice as fast in their second loop; bass nods its
// mouth on the beat; chords change shape once a beat; melodies and voices sing on half beats;
// effects mostly wait and then burst.
const std::map<std::string, RolePatterns>& patterns() {
  // Each pattern adds up to 8 beats, so both loops of every role last equally long; an edit has to
  // keep that sum. The second beats loop, for example, is 4 x 0.5 + 2 x 1 + 4 x 0.5 + 2 x 1 = 8.
  static const std::map<std::string, RolePatterns> p = {
      {"beats",
       {{{"lean_left", 1}, {"idle", 1}, {"lean_right", 1}, {"idle", 1},
         {"lean_left", 1}, {"mouth_open", 1}, {"lean_right", 1}, {"blink", 1}},
        {{"lean_left", 0.5f}, {"lean_right", 0.5f}, {"lean_left", 0.5f}, {"lean_right", 0.5f},
         {"mouth_open", 1}, {"idle", 1}, {"lean_left", 0.5f}, {"lean_right", 0.5f},
         {"lean_left", 0.5f}, {"lean_right", 0.5f}, {"mouth_wide", 1}, {"blink", 1}}}},
      {"bass",
       {{{"idle", 1}, {"mouth_open", 1}, {"idle", 1}, {"mouth_open", 1},
         {"lean_left", 1}, {"mouth_open", 1}, {"lean_right", 1}, {"blink", 1}},
        {{"mouth_open", 0.5f}, {"idle", 0.5f}, {"mouth_open", 0.5f}, {"idle", 0.5f},
         {"mouth_open", 0.5f}, {"idle", 0.5f}, {"mouth_open", 0.5f}, {"idle", 0.5f},
         {"lean_left", 1}, {"mouth_wide", 1}, {"lean_right", 1}, {"blink", 1}}}},
      {"chords",
       {{{"mouth_open", 1}, {"mouth_wide", 1}, {"idle", 1}, {"mouth_wide", 1},
         {"lean_left", 1}, {"mouth_open", 1}, {"lean_right", 1}, {"blink", 1}},
        {{"mouth_wide", 1}, {"mouth_open", 1}, {"idle", 1}, {"blink", 1},
         {"mouth_open", 1}, {"mouth_wide", 1}, {"lean_left", 1}, {"lean_right", 1}}}},
      {"melodies",
       {{{"mouth_open", 0.5f}, {"mouth_wide", 0.5f}, {"idle", 1}, {"mouth_open", 1}, {"lean_left", 1},
         {"mouth_wide", 1}, {"mouth_open", 1}, {"lean_right", 1}, {"idle", 0.5f}, {"blink", 0.5f}},
        {{"mouth_wide", 1}, {"mouth_open", 0.5f}, {"idle", 0.5f}, {"mouth_wide", 1}, {"lean_right", 1},
         {"mouth_open", 1}, {"mouth_wide", 1}, {"lean_left", 1}, {"blink", 1}}}},
      {"voices",
       {{{"mouth_open", 1}, {"mouth_wide", 1}, {"mouth_open", 1}, {"idle", 1},
         {"mouth_wide", 1}, {"mouth_open", 1}, {"mouth_wide", 1}, {"blink", 1}},
        {{"mouth_wide", 0.5f}, {"mouth_open", 0.5f}, {"mouth_wide", 0.5f}, {"mouth_open", 0.5f},
         {"lean_left", 1}, {"mouth_wide", 1}, {"mouth_open", 1}, {"lean_right", 1},
         {"mouth_wide", 1}, {"idle", 0.5f}, {"blink", 0.5f}}}},
      {"effects",
       {{{"idle", 1}, {"lean_left", 1}, {"idle", 1}, {"lean_right", 1},
         {"mouth_open", 1}, {"mouth_wide", 1}, {"blink", 1}, {"idle", 1}},
        {{"mouth_open", 1}, {"mouth_wide", 1}, {"lean_left", 1}, {"lean_right", 1},
         {"mouth_wide", 1}, {"mouth_open", 1}, {"blink", 1}, {"idle", 1}}}},
  };
  return p;
}

}  // namespace

const std::vector<PerformerIdentity>& performerTable() {
  using D = PerformerDrawing;
  // A role must be spelled exactly like a key of patterns(), or the performer gets no frame keys.
  // The order of the rows is also the order of performerIdentities.
  static const std::vector<PerformerIdentity> t = {
      {"Orange", "beats", D::FrameKeys},          {"Brown", "beats", D::FrameKeys},
      {"Grey", "beats", D::FrameKeys},            {"Tan", "beats", D::FrameKeys},
      {"Purple", "bass", D::FrameKeys},           {"Gold", "bass", D::FrameKeys},
      {"Blue", "chords", D::FrameKeys},           {"SkyBlue", "chords", D::FrameKeys},
      {"Green", "chords", D::FrameKeys},          {"Yellow", "melodies", D::FrameKeys},
      {"Lime", "melodies", D::FrameKeys},         {"Pink", "melodies", D::FrameKeys},
      {"White", "melodies", D::FrameKeys},        {"Red", "voices", D::StateMachine},
      {"Gizmet", "voices", D::StateMachine},      {"Barkel", "voices", D::FrameKeys},
      {"Zestor", "voices", D::StateMachine},      {"Daybo", "voices", D::Pair},
      {"Siver", "effects", D::FrameKeys},         {"Black", "effects", D::HorrorSwitch},
  };
  return t;
}

const std::vector<std::string>& performerIdentities() {
  // Derived from the table once, so a new row there appears here without a second list to
  // maintain.
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (const auto& p : performerTable()) out.push_back(p.name);
    return out;
  }();
  return ids;
}

// The match is exact and case-sensitive; an unknown name gives an empty role.
std::string performerRole(const std::string& identity) {
  for (const auto& p : performerTable())
    if (p.name == identity) return p.role;
  return {};
}

std::vector<FrameKeySpec> performerFrameKeys(const std::string& identity, int loop) {
  // The drawing kind is not consulted, so Red, drawn by a state machine, gets the voices keys too.
  // An unknown performer ends up with an empty list.
  const auto it = patterns().find(performerRole(identity));
  if (it == patterns().end()) return {};
  // Only 2 selects the second loop; any other number, 0 included, gives the first.
  const Pattern& p = loop == 2 ? it->second.loop2 : it->second.loop1;
  std::vector<FrameKeySpec> out;
  out.reserve(p.size());
  // A key of 0.5 beats lasts half of kPerformerBeat seconds.
  for (const auto& [key, beats] : p) out.push_back({key, beats * kPerformerBeat});
  return out;
}

// Orange, horror and idle give "art/performers/Orange_horror_idle.svg". The parts are joined
// unchecked, so they must match the file names exactly.
std::string performerSpritePath(const std::string& identity, const std::string& look, const std::string& key) {
  return "art/performers/" + identity + "_" + look + "_" + key + ".svg";
}

// Only the look "horror" selects Dark; any other look falls to Cut. Orange with horror and loop 2
// gives "sounds/Orange_soundDark2.wav".
std::string performerSoundPath(const std::string& identity, const std::string& look, int loop) {
  return "sounds/" + identity + "_sound" + (look == "horror" ? "Dark" : "Cut") + std::to_string(loop) + ".wav";
}

nlohmann::ordered_json performerKeysJson(const std::string& identity, const std::string& look, int loop) {
  // Made an array from the start, so an unknown performer yields an empty array and not null, and
  // each pair list below is appended as an object. Its field names are those AnimatioKey
  // registers, and the ordered type keeps index ahead of duration.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& k : performerFrameKeys(identity, loop))
    out.push_back({{"index", performerSpritePath(identity, look, k.key)}, {"duration", k.duration}});
  return out;
}

}  // namespace vrinko::game
