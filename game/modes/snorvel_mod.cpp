#include "game/modes/snorvel_mod.h"

#include "game/stage/beat_manager.h"
#include "game/stage/ui_manager.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/camera.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void SnorvelMod::start() {
  BeatManager* bm = object().getComponent<BeatManager>();
  if (bm) uiManager = bm->uiManager;
  if (Camera* cam = Camera::main()) {
    aspect = cam->aspect();
    Log::info(str("SnorvelMod aspect ratio: ", aspect));
    AdaptLayout(aspect);
  }
  // The clock puts the scene's placement back before it raises this, so the background is laid
  // out as it would have been had the stage started at the new size.
  if (bm) {
    clock_ = bm;
    bm->onRelayout.add(
        [this](float a) {
          aspect = a;
          AdaptLayout(a);
        },
        this);
  }
}

void SnorvelMod::onDestroy() {
  if (BeatManager* bm = clock_.get()) bm->onRelayout.removeOwner(this);
}

void SnorvelMod::AdaptLayout(float screenAspect) {
  UiManager* ui = uiManager.get();
  Object* background = ui ? ui->Background.get() : nullptr;
  if (screenAspect >= 2.1f && background) {
    background->transform().setPosition({0, -2.62f, 0});
    background->transform().setLocalScale(1.12f);
  }
  // Independent of the wide-screen step above.
  if (screenAspect <= 1.45f) {
    if (Camera* cam = Camera::main()) cam->orthographicSize = 6.32f;
    if (background) background->transform().setPosition({0, -2.97f, 0});
  }
}

void SnorvelMod::Horror(bool b) {
  if (SpriteRenderer* bg = Background.get()) bg->setEnabled(!b);
  if (Object* h = HorrorBg.get()) h->setActive(b);
}

void SnorvelMod::describe(TypeBuilder<SnorvelMod>& b) {
  b.field("uiManager", &SnorvelMod::uiManager);
  b.field("Background", &SnorvelMod::Background);
  b.field("HorrorBg", &SnorvelMod::HorrorBg);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Horror", &SnorvelMod::Horror);
}

}  // namespace vrinko::game

using vrinko::game::SnorvelMod;
VRINKO_COMPONENT(SnorvelMod)
