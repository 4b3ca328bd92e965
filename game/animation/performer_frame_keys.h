#pragma once
// Every performer identity, its role, how it is drawn, and the frame-key sequences it dances to.
// This table is the one place these facts live: tools/performer_assets writes the performer
// templates and their animation controllers from it at build time.
//
// Every performer has seven pictures, art/performers/<Identity>_<cute|horror>_<key>.svg with key
// idle, mouth_open, mouth_wide, lean_left, lean_right, blink, muted (muted is the mute picture,
// never a frame). A loop is two bars at 96 BPM: 8 beats of 0.625 s = 5.0 s, the length of every
// loop sound. The sequences move on the beat (or on half beats), one pattern per role, so a beat
// performer sways, a singer opens its mouth, and every key sequence adds up to the loop exactly.
//
// Templates carry the sequences as AnimationTest fields; performerKeysJson() writes them in that
// form ([{"index": "art/performers/Blue_cute_idle.svg", "duration": 0.625}, ...]).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace vrinko::game {

struct FrameKeySpec {
  std::string key;  // "idle", "mouth_open", ...
  float duration;   // seconds
};

inline constexpr float kPerformerLoopLength = 5.0f;  // seconds; 240000 samples at 48 kHz
inline constexpr float kPerformerBeat = 0.625f;      // 96 BPM

// How a performer's picture moves and who starts its sounds.
enum class PerformerDrawing {
  FrameKeys,     // AnimationTest steps through the key sequences and starts each loop's sound
  StateMachine,  // an Animator plays the same sequences as clips whose events start the sounds
  Pair,          // frame keys, with a smaller twin that dances along without a voice of its own
  // Frame keys; the cute one flips the stage into horror (ZindleSpecialBlack) and its horror one
  // is the evil black performer that takes its slot.
  HorrorSwitch,
};

struct PerformerIdentity {
  std::string name;  // "Orange"; the stem of its pictures, sounds and templates
  std::string role;  // "beats", "bass", "chords", "melodies", "voices" or "effects"
  PerformerDrawing drawing;
};

// Every identity with performer pictures, in tray order.
const std::vector<PerformerIdentity>& performerTable();
const std::vector<std::string>& performerIdentities();
// The role of an identity; "" when the identity is unknown.
std::string performerRole(const std::string& identity);
// The keys of loop 1 or 2 (loop = 1 or 2) for an identity; empty for an unknown identity.
std::vector<FrameKeySpec> performerFrameKeys(const std::string& identity, int loop);
// "art/performers/<identity>_<look>_<key>.svg"; look is "cute" or "horror".
std::string performerSpritePath(const std::string& identity, const std::string& look, const std::string& key);
// "sounds/<identity>_sound<Cut|Dark><loop>.wav", the loop the synthesiser renders for that look.
std::string performerSoundPath(const std::string& identity, const std::string& look, int loop);
// One sequence as the value of an animationKeys1 / animationKeys2 field ("index" before
// "duration", as people write them).
nlohmann::ordered_json performerKeysJson(const std::string& identity, const std::string& look, int loop);

}  // namespace vrinko::game
