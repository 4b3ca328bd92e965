/*
 * Two button handlers that give a haptic tick and load another screen, the main menu or the saved
 * beats.
 */
#include "game/menus/screen_back.h"

#include "game/catalogue/remote_load_scene.h"
#include "game/menus/menu_feedback.h"
#include "game/menus/my_beats_manager.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void ScreenBack::GOMenu() {
  menu::selectionHaptic();
  RemoteLoadScene::LoadMainMenuScene();
}

void ScreenBack::GOMyBeats() {
  menu::selectionHaptic();
  // Set before the load, because MyBeatsManager::onEnable reads it to choose its back button.
  MyBeatsManager::backToSceneIndex = 2;
  RemoteLoadScene::LoadMyBeats();
}

void ScreenBack::describe(TypeBuilder<ScreenBack>& b) {
  b.op("GOMenu", &ScreenBack::GOMenu);
  b.op("GOMyBeats", &ScreenBack::GOMyBeats);
}

VRINKO_COMPONENT(ScreenBack)

}  // namespace vrinko::game
