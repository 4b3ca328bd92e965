#pragma once
// The menu screens kept across scene loads (the catalogue, the soundboard selection, the saved
// beats): built once, then shown again whenever their scene opens, so a list keeps its pictures,
// its scroll and its state. A screen's whole scene root is what is kept and shown.
//
// The loader finds a kept screen by its scene's build index in the run's KeptScreens, which the
// screens fill as they are kept: it knows no screen's type.
#include <map>

#include "vrinko/core/handle.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

Object& screenRoot(Object& o);

// The screens kept in this run, by the build index of their scene: the screen's own object.
struct KeptScreens {
  std::map<int, Handle<Object>> byBuildIndex;
  static KeptScreens& of(World& w) { return w.context().get<KeptScreens>(); }
  Object* screen(int buildIndex) const {
    auto it = byBuildIndex.find(buildIndex);
    return it == byBuildIndex.end() ? nullptr : it->second.get();
  }
};

// From the screen's awake, with its single instance and its scene's build index: true when this
// screen is now the kept one; false when one was kept already, which is shown again while this
// copy is destroyed.
template <class Screen>
bool keepScreen(Screen& self, Handle<Screen>& kept, int buildIndex) {
  if (Screen* k = kept.get(); k && k != &self) {
    screenRoot(k->object()).setActive(true);
    k->object().setActive(true);
    self.world().destroy(&screenRoot(self.object()));
    return false;
  }
  kept = &self;
  KeptScreens::of(self.world()).byBuildIndex[buildIndex] = &self.object();
  self.world().dontDestroyOnLoad(&screenRoot(self.object()));
  return true;
}

// Hides the screen once the loader's next scene is there. Added to the loader's after-load
// action, never put in its place: the caller's own action (a kept screen shown again) runs too.
void hideScreenAfterNextLoad(Object& screen);

}  // namespace vrinko::game
