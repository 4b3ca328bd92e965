/*
 * Walks up to an object's root, and queues a one-shot hide of a screen's root on the loader's
 * shared after-load action.
 */
#include "game/loading/kept_screen.h"

#include "game/loading/remote_load_scene.h"

namespace vrinko::game {

Object& screenRoot(Object& o) {
  Object* top = &o;
  while (top->parent()) top = top->parent();
  return *top;
}

void hideScreenAfterNextLoad(Object& screen) {
  RemoteLoadScene::shared(screen.world()).OnLoadScene.add([root = Handle<Object>(&screenRoot(screen))] {
    if (Object* o = root.get()) o->setActive(false);
  });
}

}  // namespace vrinko::game
