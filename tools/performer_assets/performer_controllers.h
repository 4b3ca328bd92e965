#pragma once
// The animation controller of a performer drawn by a state machine: Idle, Loop1 and Loop2.
#include <nlohmann/json.hpp>
#include <string>

namespace vrinko::tools {

// "anim/performers/<Identity>_<look>.json", as the template's Animator names it.
std::string performerControllerPath(const std::string& identity, const std::string& look);
nlohmann::ordered_json performerController(const std::string& identity, const std::string& look);

}  // namespace vrinko::tools
