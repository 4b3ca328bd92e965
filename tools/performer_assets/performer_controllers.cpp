#include "performer_controllers.h"

#include <utility>
#include <vector>

#include "game/animation/performer_frame_keys.h"

namespace vrinko::tools {

namespace {

using Json = nlohmann::ordered_json;

Json spriteTrack(Json keys) {
  return {{"path", ""}, {"component", "SpriteRenderer"}, {"property", "sprite"}, {"keys", std::move(keys)}};
}

// Both loops in turn (ten seconds), raising the sound of each loop as it begins, so the picture
// sings what the performer's sound plays.
Json loopState(const std::string& identity, const std::string& look, const std::string& name, int first, int second) {
  Json keys = Json::array();
  double t = 0;
  for (int loop : {first, second}) {
    for (const auto& k : game::performerFrameKeys(identity, loop)) {
      keys.push_back({{"t", t}, {"v", game::performerSpritePath(identity, look, k.key)}});
      t += k.duration;
    }
  }
  const double loopLength = game::kPerformerLoopLength;
  Json events = Json::array({{{"time", 0}, {"function", "PlaySound_" + std::to_string(first)}},
                             {{"time", loopLength}, {"function", "PlaySound_" + std::to_string(second)}}});
  Json clip = {{"name", name},
               {"length", 2 * loopLength},
               {"loop", true},
               {"tracks", Json::array({spriteTrack(std::move(keys))})},
               {"events", std::move(events)}};
  return {{"name", name}, {"clip", std::move(clip)}};
}

}  // namespace

std::string performerControllerPath(const std::string& identity, const std::string& look) {
  return "anim/performers/" + identity + "_" + look + ".json";
}

namespace {

// A state that jumps, after a random wait, to one of the named states (never the same one twice
// in a row), so a performer that is not singing does not stand still like a picture.
Json randomIdle(Json names, double minDelay, double maxDelay) {
  return Json::array({{{"type", "RanomState"},
                       {"fields", {{"state", std::move(names)}, {"delayMaxRange", Json::array({minDelay, maxDelay})}}}}});
}

// A short idle gesture from the performer's frame keys; it ends on the resting picture.
Json idleGesture(const std::string& identity, const std::string& look, const std::string& name,
                 const std::vector<std::pair<double, const char*>>& keys, double length) {
  Json k = Json::array();
  for (const auto& [t, key] : keys) k.push_back({{"t", t}, {"v", game::performerSpritePath(identity, look, key)}});
  return {{"name", name},
          {"clip", {{"name", name}, {"length", length}, {"loop", false}, {"tracks", Json::array({spriteTrack(std::move(k))})}}},
          {"behaviours", randomIdle(Json::array({"Idle", "Idle_Look", "Idle_Blink"}), 2.2, 4.5)}};
}

}  // namespace

nlohmann::ordered_json performerController(const std::string& identity, const std::string& look) {
  // Waiting for its loop boundary, the performer blinks now and then, and looks about or blinks
  // twice at random moments.
  Json idleKeys = Json::array({{{"t", 0}, {"v", game::performerSpritePath(identity, look, "idle")}},
                               {{"t", 2.2}, {"v", game::performerSpritePath(identity, look, "blink")}}});
  Json idle = {{"name", "Idle"},
               {"clip", {{"name", "Idle"}, {"length", 2.5}, {"loop", true},
                         {"tracks", Json::array({spriteTrack(std::move(idleKeys))})}}},
               {"behaviours", randomIdle(Json::array({"Idle_Look", "Idle_Blink"}), 2.0, 6.0)}};
  Json lookAbout = idleGesture(identity, look, "Idle_Look",
                               {{0, "lean_left"}, {0.5, "idle"}, {0.9, "lean_right"}, {1.4, "idle"}}, 1.8);
  Json blinkTwice = idleGesture(identity, look, "Idle_Blink",
                                {{0, "blink"}, {0.15, "idle"}, {0.35, "blink"}, {0.5, "idle"}}, 0.8);
  return {{"default", "Idle"},
          {"states", Json::array({idle, lookAbout, blinkTwice, loopState(identity, look, "Loop1", 1, 2),
                                  loopState(identity, look, "Loop2", 2, 1)})}};
}

}  // namespace vrinko::tools
