#pragma once
// The tween runner behind the tween API (internal).
#include <functional>
#include <memory>
#include <vector>

#include "vrinko/core/handle.h"
#include "vrinko/tween/tween.h"

namespace vrinko {

struct TweenRecord {
  AnchorRef owner;
  World* world = nullptr;
  TweenTiming timing;
  double createdScaled = 0;  // due time at creation
  double createdReal = 0;    // real time at creation
  // At the end of the start delay (a tween from the current value reads it here).
  std::function<void()> begin;
  // k: the curve position (0..1 within one cycle; beyond for incremental cycles, back to 0 for
  // back-and-forth); progress: 0..1 over every cycle; active: seconds since the delay ended.
  std::function<void(double k, double progress, double active)> write;
  std::function<void()> completed;
  bool begun = false;
  bool endWritten = false;
  bool dead = false;

  bool ownerAlive() const { return owner.alive(); }
  double endPosition() const;
  void writeEnd();
};

class TweenSystem {
 public:
  static TweenSystem& of(World& world);
  std::shared_ptr<TweenRecord> add(World& world, const Anchored& owner);
  void step(World& world);
  int stopAll(const Anchored& owner);
  int countOf(const Anchored& owner) const;
  std::size_t size() const { return tweens_.size(); }

 private:
  std::vector<std::shared_ptr<TweenRecord>> tweens_;
};

}  // namespace vrinko
