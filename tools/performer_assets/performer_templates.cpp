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

// The black performer's behaviour: its timers count from its first play, so it whispers its cute
// loop for half a loop; then the jumpscare face covers the stage, the stage turns to horror and,
// on the switch, the jumpscare sounds through the clock's mute. The face fades once the clock's
// own black cover is gone, and the slot takes the evil black performer.
constexpr float kBlackScareAfter = 2.5f;  // seconds after the performer starts singing

Json horrorSwitch() {
  const Json scareOnSwitch =
      Json::array({{{"target", "."}, {"component", "ZindleSpecialBlack"}, {"method", "JumpsacreSound"}}});
  return {{"type", "ZindleSpecialBlack"},
          {"fields",
           {{"jumpscareSound", "sounds/jumpscare.wav"},
            {"offsetTimingToPlay", true},
            {"blackScreenOnSpawn", true},
            {"blackScreenDelay", kBlackScareAfter},
            {"horrorModeOnSpawn", true},
            {"horrorModeDelay", kBlackScareAfter},
            {"fadoutBlackScreen", true},
            {"fadeDelay", 1.2},
            {"fadeDuration", 0.8},
            {"destroyBlackScreen", true},
            // The jumpscare starts on the switch itself; cutting it there would silence it at once.
            {"destroyJumpScareSoundOnSwitch", false},
            {"Black_Evil_Template", "templates/" + performerTemplateName("Black", "horror") + ".json"},
            {"BlackBlinkPanel_Template", "templates/BlackBlinkPanel.json"},
            {"onSwitchToHorror", scareOnSwitch}}}};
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
  // The cute black performer switches the stage; its horror self is the evil black performer,
  // a performer like any other.
  if (who.drawing == game::PerformerDrawing::HorrorSwitch && look == "cute")
    root["components"].push_back(horrorSwitch());
  return {{"objects", Json::array({root})}};
}

}  // namespace vrinko::tools
