/*
 * Keeps the factories for state behaviours by name, in one process-wide registry, and builds
 * behaviours from their JSON fields; creating an unregistered name throws.
 */
#include "vrinko/anim/state_behaviour.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vrinko {

StateBehaviourRegistry& StateBehaviourRegistry::instance() {
  static StateBehaviourRegistry r;
  return r;
}

// Adding a known name replaces its factory in place, so names stay unique and names() keeps the
// order of first registration.
void StateBehaviourRegistry::add(std::string name, Factory factory) {
  for (auto& [n, f] : factories_) {
    if (n == name) { f = std::move(factory); return; }
  }
  factories_.emplace_back(std::move(name), std::move(factory));
}

bool StateBehaviourRegistry::has(const std::string& name) const {
  for (const auto& [n, f] : factories_) if (n == name) return true;
  return false;
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::create(const std::string& name, const nlohmann::json& fields) const {
  for (const auto& [n, f] : factories_) if (n == name) return f(fields);
  throw std::runtime_error("no state behaviour named \"" + name + "\"");
}

std::vector<std::string> StateBehaviourRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [n, f] : factories_) out.push_back(n);
  return out;
}

}  // namespace vrinko
