#pragma once
// Per-state behaviours: code attached to a state of a controller, told when an animator enters
// the state, on every animation step while it stays there, and when it leaves.
//
// Each animator gets its own instances, created from the controller's description:
//   "behaviours": [{"type": "RanomState", "fields": {"state": ["Idle", "Idle2"], "delayMaxRange": [2, 5]}}]
// A behaviour class registers itself by name in its .cpp (state_behaviour_registration.h):
//   VRINKO_STATE_BEHAVIOUR(RanomState)
// and, to be configurable, declares its fields as a record: static void describe(RecordBuilder<RanomState>&).
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace vrinko {
class Animator;

struct StateInfo {
  std::string name;
  int layer = 0;
  double length = 0;          // clip length, seconds
  float speed = 1;            // state speed × animator speed
  bool loop = false;
  double time = 0;            // clip time since the state began (not wrapped)
  double normalizedTime = 0;  // time / length: the whole part counts completed loops

  bool isName(const std::string& n) const { return name == n; }
};

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void onStateEnter(Animator& /*animator*/, const StateInfo& /*state*/) {}
  // Every animation step in which the state is current (the step it was entered in included).
  virtual void onStateUpdate(Animator& /*animator*/, const StateInfo& /*state*/) {}
  virtual void onStateExit(Animator& /*animator*/, const StateInfo& /*state*/) {}
};

class StateBehaviourRegistry {
 public:
  // Builds a behaviour from its "fields" object (null when the description has none); throws
  // std::runtime_error when a field does not fit.
  using Factory = std::function<std::unique_ptr<StateBehaviour>(const nlohmann::json& fields)>;
  static StateBehaviourRegistry& instance();
  void add(std::string name, Factory factory);
  bool has(const std::string& name) const;
  // Throws std::runtime_error for an unknown type or bad fields.
  std::unique_ptr<StateBehaviour> create(const std::string& name, const nlohmann::json& fields) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::pair<std::string, Factory>> factories_;
};

}  // namespace vrinko
