/*
 * Runs the animation phase of a world: one system, created on first request, advances the enabled
 * animators and then the vector clip controllers. Both lists hold handles, so an entry may vanish
 * or be removed while a step walks them; such entries stay as empty slots until the step ends.
 */
#include "animation_system.h"

#include <algorithm>
#include <memory>

#include "vrinko/anim/animator.h"
#include "vrinko/anim/vector_clip.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko::anim {

AnimationSystem& AnimationSystem::of(World& world) {
  if (auto* s = world.services().get<AnimationSystem>()) return *s;
  auto sys = std::make_shared<AnimationSystem>();
  world.engine().services().set<AnimationSystem>(sys);
  World* w = &world;
  // The service is looked up on every run instead of being captured, so the phase does nothing
  // when it is absent.
  world.engine().addSystem(Phase::Animation, [w] {
    if (auto* s = w->services().get<AnimationSystem>()) s->step(*w);
  });
  return *sys;
}


template <class T>
static void addOnce(std::vector<Handle<T>>& list, T* x) {
  // Enabling twice must not advance the same component twice in a step.
  for (const auto& h : list) if (h.get() == x) return;
  list.emplace_back(x);
}

template <class T>
static void removeFrom(std::vector<Handle<T>>& list, T* x) {
  // Nulled, not erased: the list may be walked right now; step() compacts it.
  for (auto& h : list) if (h.get() == x) h.reset();
}

void AnimationSystem::add(Animator* a) { addOnce(animators_, a); }
void AnimationSystem::remove(Animator* a) { removeFrom(animators_, a); }
void AnimationSystem::add(VectorClipController* c) { addOnce(controllers_, c); }
void AnimationSystem::remove(VectorClipController* c) { removeFrom(controllers_, c); }

void AnimationSystem::step(World& world) {
  const double now = world.time().time;
  // Animators enabled by an event in this step join it (index walk over a growing list).
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    // Copied out of the list, because advance() may add entries and make the vector move its
    // storage.
    Handle<Animator> h = animators_[i];
    if (Animator* a = h.get(); a && a->isActiveAndEnabled()) a->advance(now);
  }
  for (std::size_t i = 0; i < controllers_.size(); ++i) {
    Handle<VectorClipController> h = controllers_[i];
    if (VectorClipController* c = h.get(); c && c->isActiveAndEnabled()) c->advance(now);
  }
  // Compacting waits until both walks are over, since erasing earlier would shift the indexes they
  // use.
  std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
  std::erase_if(controllers_, [](const Handle<VectorClipController>& h) { return !h; });
}

}  // namespace vrinko::anim

namespace vrinko {
// Asking for the system is enough, as the first request installs it.
void Animator::install(World& world) { anim::AnimationSystem::of(world); }
}  // namespace vrinko
