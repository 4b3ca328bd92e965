#pragma once
// The Animator component: runs an animator controller on its object.
//
// Timing is exact: a state's clip time is computed from the due time at which it began, never
// accumulated frame by frame, so a 5 s looping clip crosses its boundaries at exactly
// start + k × 5 s however the frames fall. Clip events fire in time order during the animation
// step, each with its own due time (DueTimeScope), so routines waiting and audio
// started inside an event count from the exact moment the clip crossed it.
//
// Scene fields: "controller" (asset path of an animcontroller), "speed" (default 1).
#include <memory>
#include <string>
#include <vector>

#include "vrinko/anim/animator_controller.h"
#include "vrinko/anim/state_behaviour.h"
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {

template <class T>
class TypeBuilder;

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;
  float speed = 1;  // multiplies every state's speed; 0 holds the animation (negative counts as 0)

  // Restarts `state` at normalizedTime (0 = its beginning) on the given layer, or on every layer
  // that has it when layer is -1. An unknown state is logged and ignored.
  void play(const std::string& state, int layer = -1, float normalizedTime = 0);
  // Plays `state` unless it is already the current state of that layer (or of every layer
  // that has it, for layer -1); a state already playing keeps its time.
  void playIfNotPlaying(const std::string& state, int layer = -1);

  std::string currentStateName(int layer = 0) const;
  bool isPlaying(const std::string& state) const;  // current on any layer
  StateInfo currentStateInfo(int layer = 0) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  bool hasState(const std::string& state, int layer = -1) const;

  // The behaviour instances of a state (this animator's own), for set-up code and tests.
  std::vector<StateBehaviour*> behavioursOf(const std::string& state, int layer = 0);
  template <class T>
  T* behaviour(const std::string& state, int layer = 0) {
    for (StateBehaviour* b : behavioursOf(state, layer))
      if (auto* t = dynamic_cast<T*>(b)) return t;
    return nullptr;
  }

  // The animation step (called by the Animation phase): advance to game time `now`.
  void advance(double now);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Puts the Animation phase into the world (idempotent; animators also do it when first enabled):
  // every enabled animator advances to the frame's time, in the order they were enabled;
  // vector clip controllers advance after them.
  static void install(World& world);

  static void describe(TypeBuilder<Animator>& b);

 private:
  struct EventCursor {
    long long pass = 0;
    std::size_t index = 0;
    bool done = true;
  };
  struct TrackTarget {
    Handle<Object> object;
  };
  struct Layer {
    int state = -1;
    std::uint64_t generation = 0;
    double anchorTime = 0;  // due time at which the clip had time anchorClip
    double anchorClip = 0;
    double speed = 1;       // effective speed since the anchor
    double lastAdvance = 0;
    EventCursor cursor;
    std::vector<TrackTarget> targets;  // per track of the current clip
    std::vector<std::unique_ptr<StateBehaviour>> behaviours;  // flattened: offsets per state
    std::vector<std::size_t> behaviourStart;                  // per state, plus one end marker
  };

  void bindController(bool resetIfActive = true);
  void playByName(const std::string& state) { play(state); }
  void playIfNotPlayingByName(const std::string& state) { playIfNotPlaying(state); }
  void resetToDefaults(double due);
  void enterState(std::size_t layer, int state, double clipTime, double due);
  double clipTimeAt(const Layer& l, double now) const;
  const AnimatorState& stateOf(const Layer& l, std::size_t layer) const;
  StateInfo infoOf(std::size_t layer, double now) const;
  void processEvents(std::size_t layer, double now);
  void sampleTracks(std::size_t layer, double now);
  void fireEvent(const ClipEvent& e);
  void runBehaviours(std::size_t layer, int state, int which, double now);
  bool stillRunning() const;

  const AnimatorController* bound_ = nullptr;
  std::vector<Layer> layers_;
  bool registered_ = false;
};

}  // namespace vrinko
