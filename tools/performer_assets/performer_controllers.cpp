#include "performer_controllers.h"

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

nlohmann::ordered_json performerController(const std::string& identity, const std::string& look) {
  // Waiting for its loop boundary, the performer blinks now and then.
  Json idleKeys = Json::array({{{"t", 0}, {"v", game::performerSpritePath(identity, look, "idle")}},
                               {{"t", 2.2}, {"v", game::performerSpritePath(identity, look, "blink")}}});
  Json idle = {{"name", "Idle"},
               {"clip",
                {{"name", "Idle"},
                 {"length", 2.5},
                 {"loop", true},
                 {"tracks", Json::array({spriteTrack(std::move(idleKeys))})}}}};
  return {{"default", "Idle"},
          {"states",
           Json::array({idle, loopState(identity, look, "Loop1", 1, 2), loopState(identity, look, "Loop2", 2, 1)})}};
}

}  // namespace vrinko::tools
