#pragma once
// The game state that belongs to one scene (a stage's slots, a soundboard's open popup): made
// when first asked for, gone with the scene. An object reaches the state of the scene it is in;
// one not under any scene root yet (being built) reaches the world's active scene, where it will
// be.
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

inline Scene& sceneOf(const Object& o) {
  if (Scene* s = o.scene()) return *s;
  return o.world().activeScene();
}

template <class T>
T& sceneContext(const Object& o) {
  return sceneOf(o).context.get<T>();
}

// The active scene's state of this kind (for code that has a world and no object, as tests do).
template <class T>
T& sceneContext(World& w) {
  return w.activeScene().context.get<T>();
}

}  // namespace vrinko::game
