#pragma once
// The Animation phase: every enabled animator, then every vector clip controller, in the order
// they were enabled (internal).
#include <vector>

#include "vrinko/core/handle.h"

namespace vrinko {
class World;
class Animator;
class VectorClipController;

namespace anim {

class AnimationSystem {
 public:
  // The world's animation system, installed on first use.
  static AnimationSystem& of(World& world);

  void add(Animator* a);
  void remove(Animator* a);
  void add(VectorClipController* c);
  void remove(VectorClipController* c);
  void step(World& world);
  std::size_t animatorCount() const { return animators_.size(); }

 private:
  std::vector<Handle<Animator>> animators_;
  std::vector<Handle<VectorClipController>> controllers_;
};

}  // namespace anim
}  // namespace vrinko
