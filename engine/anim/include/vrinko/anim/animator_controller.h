#pragma once
// Animator controllers: named states on one or more layers, each with a clip, a speed and
// optional state behaviours (asset kind "animcontroller").
//
//   {"layers": [{"name": "Base", "default": "Inactive",
//                "states": [{"name": "Inactive"},
//                           {"name": "Loop", "clip": "anim/clock_loop.json", "speed": 1},
//                           {"name": "Idle", "clip": {...inline clip...},
//                            "behaviours": [{"type": "RanomState", "fields": {...}}]}]}]}
// A file with a single layer may put "default" and "states" at the top level. A state without
// a clip has an empty one. The default state is the first one unless "default" names another.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vrinko/anim/animation_clip.h"
#include "vrinko/anim/asset_fetch.h"
#include "vrinko/anim/state_behaviour.h"

namespace vrinko {

struct BehaviourSpec {
  std::string type;
  std::function<std::unique_ptr<StateBehaviour>()> create;  // a fresh instance per animator
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // never null once loaded
  float speed = 1;
  std::vector<BehaviourSpec> behaviours;
};

struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  int defaultState = 0;
  int find(const std::string& stateName) const;  // -1 when absent
};

class AnimatorController {
 public:
  static constexpr const char* kAssetKind = "animcontroller";

  std::string name;
  std::vector<AnimatorLayer> layers;

  // Throws std::runtime_error naming the file and the fault.
  static std::shared_ptr<AnimatorController> loadFile(const std::filesystem::path& file, const AssetFetch& fetch = {});
  static std::shared_ptr<AnimatorController> parse(const std::string& jsonText, const std::string& name = "",
                                                   const AssetFetch& fetch = {});
};

}  // namespace vrinko
