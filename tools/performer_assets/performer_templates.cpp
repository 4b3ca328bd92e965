#include "performer_templates.h"

#include "performer_controllers.h"

namespace vrinko::tools {

namespace {

using Json = nlohmann::ordered_json;

// How far and how fast a performer slides when a slot moves it (units, units per second).
constexpr int kMoveDistance = 6;
constexpr int kMoveSpeed = 14;

Json spriteRenderer(const std::string& sprite) {
  return {{"type", "SpriteRenderer"}, {"fields", {{"sprite", sprite}}}};
}

// The picture object, with its mute picture below it. `path` is where it sits in its template:
// references in a template start from the template's root.
Json body(const game::PerformerIdentity& who, const std::string& look, const std::string& path, bool withSound) {
  const std::string& id = who.name;
  const std::string name = path.substr(path.rfind('/') + 1);
  Json components = Json::array({spriteRenderer(game::performerSpritePath(id, look, "idle"))});
  if (who.drawing == game::PerformerDrawing::StateMachine) {
    components.push_back({{"type", "Animator"}, {"fields", {{"controller", performerControllerPath(id, look)}}}});
    components.push_back({{"type", "AnimatorEventCharacter"}});
  } else {
    Json fields = {{"spriteRenderer", path},
                   {"maxLoopLength", game::kPerformerLoopLength},
                   {"animationKeys1", game::performerKeysJson(id, look, 1)},
                   {"animationKeys2", game::performerKeysJson(id, look, 2)}};
    if (withSound) {
      fields["sound1"] = game::performerSoundPath(id, look, 1);
      fields["sound2"] = game::performerSoundPath(id, look, 2);
    }
    components.push_back({{"type", "AnimationTest"}, {"fields", fields}});
  }
  Json muted = {{"name", "Muted"},
                {"active", false},
                {"components", Json::array({spriteRenderer(game::performerSpritePath(id, look, "muted"))})}};
  return {{"name", name}, {"components", components}, {"children", Json::array({muted})}};
}

// `picture` is the body's path from the template root.
Json character(const std::string& id, const std::string& look, const std::string& picture, bool withSound) {
  Json fields = {{"mainSprite", picture},
                 {"muteSprite", picture + "/Muted"},
                 {"moveDistance", kMoveDistance},
                 {"moveSpeed", kMoveSpeed}};
  if (withSound) {
    fields["Sound1"] = game::performerSoundPath(id, look, 1);
    fields["Sound2"] = game::performerSoundPath(id, look, 2);
  }
  return {{"type", "Character"}, {"fields", fields}};
}

}  // namespace

std::string performerTemplateName(const std::string& identity, const std::string& look) {
  return "Performer_" + identity + (look == "horror" ? "_Horror" : "_Cute");
}

nlohmann::ordered_json performerTemplate(const game::PerformerIdentity& who, const std::string& look) {
  Json root = {{"name", performerTemplateName(who.name, look)},
               {"components", Json::array({character(who.name, look, "Body", true)})},
               {"children", Json::array({body(who, look, "Body", true)})}};
  if (who.drawing == game::PerformerDrawing::Pair) {
    // The twin stands a little behind and to the right, and dances without a voice of its own.
    Json twin = {{"name", "Twin"},
                 {"transform", {{"position", {0.95, -0.35}}, {"scale", 0.62}}},
                 {"components", Json::array({character(who.name, look, "Twin/Body", false)})},
                 {"children", Json::array({body(who, look, "Twin/Body", false)})}};
    root["children"][0]["transform"] = {{"position", {-0.35, 0}}};
    root["children"].push_back(twin);
    root["components"].push_back(
        {{"type", "DoubleCharacter"}, {"fields", {{"character", "."}, {"otherCharacter", "Twin"}}}});
  }
  return {{"objects", Json::array({root})}};
}

}  // namespace vrinko::tools
