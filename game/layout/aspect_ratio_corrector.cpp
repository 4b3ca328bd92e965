/*
 * Adapts a stage's layout to the screen's shape, moving a row, resizing the camera's view or
 * showing a panel according to the mode. It corrects once at start and again each time the beat
 * manager signals a relayout.
 */
#include "game/layout/aspect_ratio_corrector.h"

#include "game/stage/beat_manager.h"
#include "game/stage/ui_manager.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/camera.h"

namespace vrinko::game {

void AspectRatioCorrector::start() {
  // Must be read before the first Correct, which sets the panel back to this state.
  if (Object* panel = IpadSafePanel.get()) panelWasActive_ = panel->activeSelf();
  if (Camera* cam = Camera::main()) Correct(cam->aspect());
  BeatManager* bm = nullptr;
  if (UiManager* ui = uiManager.get()) bm = ui->beatManager.get();
  if (!bm) bm = world().findObjectOfType<BeatManager>();
  if (bm) {
    clock_ = bm;
    // The callback captures this, so it is registered with an owner that onDestroy can remove.
    bm->onRelayout.add([this](float a) { Correct(a); }, this);
  }
}

void AspectRatioCorrector::onDestroy() {
  if (BeatManager* bm = clock_.get()) bm->onRelayout.removeOwner(this);
}

void AspectRatioCorrector::Correct(float aspect) {
  Log::info(str("AspectRatioCorrector aspect ratio: ", aspect));
  Object* panel = IpadSafePanel.get();
  // The panel as the scene had it: the clock restored everything else it touches.
  if (panel) panel->setActive(panelWasActive_);
  UiManager* ui = uiManager.get();
  Object* row = ui ? ui->Vocels_PositionParent.get() : nullptr;
  // A 2400 by 1080 screen (2.22) is wide, 4:3 (1.33) is square, and 16:9 (1.78) is neither.
  const bool wide = aspect >= 2.1f;
  const bool square = aspect <= 1.45f;
  if (wide && mods == Mods::Trebbo && row) row->transform().setPosition({0, 0, 0});
  if (square && mods == Mods::Trebbo) {
    if (row) row->transform().setPosition({0, -1.17f, 0});
    if (Camera* cam = Camera::main()) cam->orthographicSize = 6.96f;
  }
  // Kelv5 shows the panel whatever showIpadPanel says; the other modes need that flag.
  if (square && panel && (mods == Mods::Kelv5 || showIpadPanel)) panel->setActive(true);
}

void AspectRatioCorrector::describe(TypeBuilder<AspectRatioCorrector>& b) {
  b.field("mods", &AspectRatioCorrector::mods);
  b.field("uiManager", &AspectRatioCorrector::uiManager);
  b.field("IpadSafePanel", &AspectRatioCorrector::IpadSafePanel);
  b.field("showIpadPanel", &AspectRatioCorrector::showIpadPanel);
}

}  // namespace vrinko::game

using vrinko::game::AspectRatioCorrector;
VRINKO_COMPONENT(AspectRatioCorrector)
