#pragma once
// Animation clips: keyframed tracks on an object and its descendants, and timed events.
//
// A clip file (asset kind "animclip"):
//   {"name": "Loop", "length": 5.0, "loop": true,
//    "tracks": [{"path": "Body", "component": "Transform", "property": "localPosition",
//                "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, 1, 0], "interp": "OutQuad"},
//                         {"t": 1, "v": [0, 0, 0]}]},
//               {"path": "", "component": "SpriteRenderer", "property": "sprite",
//                "keys": [{"t": 0, "v": "art/a.svg"}, {"t": 0.5, "v": "art/b.svg"}]}],
//    "events": [{"time": 0, "function": "FreeUp_WaitingList", "arg": "Loop1"}]}
// "path" is relative to the animator's object ("" is the object itself). "interp" is how the key
// runs to the next one: "step", "linear" (the default) or an easing name; sprites, booleans
// and whole numbers always step. The length defaults to the last key or event time.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vrinko/anim/asset_fetch.h"
#include "vrinko/core/property_binding.h"
#include "vrinko/core/reflect.h"
#include "vrinko/core/easing.h"

namespace vrinko {

enum class Interp { Step, Linear, Eased };

struct Keyframe {
  double time = 0;
  float v[4] = {0, 0, 0, 0};
  std::shared_ptr<void> asset;  // asset-valued tracks
  Interp interp = Interp::Linear;
  Ease ease = Ease::Linear;
};

struct Track {
  std::string path;
  const PropertyBinder* binder = nullptr;
  std::vector<Keyframe> keys;  // sorted by time, at least one

  // The value at clip time t (held before the first and after the last key).
  void sample(double t, float* out) const;
  const std::shared_ptr<void>& sampleAsset(double t) const;

 private:
  std::size_t segment(double t) const;  // index of the last key at or before t (0 if none)
};

struct ClipEvent {
  double time = 0;
  std::string function;
  OpArg arg;
};

class AnimationClip {
 public:
  static constexpr const char* kAssetKind = "animclip";

  std::string name;
  double length = 0;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<ClipEvent> events;  // sorted by time; equal times keep file order

  // Reads a clip file; throws std::runtime_error naming the file and the fault.
  static std::shared_ptr<AnimationClip> loadFile(const std::filesystem::path& file, const AssetFetch& fetch = {});
  // Reads clip JSON text; `name` is used when the text has none.
  static std::shared_ptr<AnimationClip> parse(const std::string& jsonText, const std::string& name = "",
                                              const AssetFetch& fetch = {});
};

}  // namespace vrinko
