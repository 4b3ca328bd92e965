#pragma once
// The template of one performer: its Character, its picture with the mute picture below it, and
// what moves the picture (frame keys or a state machine); a pair adds its twin.
#include <nlohmann/json.hpp>
#include <string>

#include "game/animation/performer_frame_keys.h"

namespace vrinko::tools {

// "Performer_<Identity>_<Cute|Horror>"; look is "cute" or "horror".
std::string performerTemplateName(const std::string& identity, const std::string& look);
// The template file's content ({"objects": [root]}). The black performer (HorrorSwitch) is drawn
// by frame keys; its cute template also carries the switch to horror (ZindleSpecialBlack).
nlohmann::ordered_json performerTemplate(const game::PerformerIdentity& who, const std::string& look);

}  // namespace vrinko::tools
