/*
 * Keeps a single selection screen alive across scene loads and leads from it to the other screens.
 * The first awake stores the screen in the static Instant; a later copy wakes the kept one and
 * destroys itself. Each button clicks, queues the hiding of this screen and only then asks the
 * loader for the next one.
 */
#include "game/soundboard/soundboards_selection_manager.h"

#include "game/catalogue/remote_load_scene.h"
#include "game/menus/my_beats_manager.h"
#include "game/recording/rekko.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/services/haptics.h"

namespace vrinko::game {

Handle<SoundboardsSelectionManager> SoundboardsSelectionManager::Instant;

namespace {
// Keeping, hiding and destroying work on the whole tree, so the topmost parent is needed; an
// object without a parent is its own root.
Object* rootOf(Object& o) {
  Object* top = &o;
  while (top->parent()) top = top->parent();
  return top;
}
}  // namespace

void SoundboardsSelectionManager::awake() {
  Rekko::Init();
  if (SoundboardsSelectionManager* kept = Instant.get(); kept && kept != this) {
    // Opening the selection scene again shows the kept screen, never a second one.
    rootOf(kept->object())->setActive(true);
    kept->object().setActive(true);
    world().destroy(rootOf(object()));
    return;
  }
  Instant = this;
  world().dontDestroyOnLoad(rootOf(object()));
}

void SoundboardsSelectionManager::click() {
  if (AudioPlayer* p = ClickFX.get()) p->play();
  if (Haptics* h = Haptics::get()) h->selection();
}

// Must be called before the load is requested, so that the action is already queued when the load
// ends. It holds a handle to the root, and does nothing if the screen is gone by then.
void SoundboardsSelectionManager::hideAfterNextLoad() {
  // Added to the loader's after-load action, never put in its place: the caller's own action
  // (a kept screen shown again) must run too.
  RemoteLoadScene::OnLoadScene.add([screen = Handle<Object>(rootOf(object()))] {
    if (Object* o = screen.get()) o->setActive(false);
  });
}

void SoundboardsSelectionManager::MyBeats() {
  MyBeatsManager::backToSceneIndex = 2;
  click();
  hideAfterNextLoad();
  RemoteLoadScene::LoadMyBeats();
}

void SoundboardsSelectionManager::MainMenu() {
  click();
  hideAfterNextLoad();
  RemoteLoadScene::LoadMainMenuScene();
}

void SoundboardsSelectionManager::LoadSoundboard(std::string SceneIndex) {
  click();
  hideAfterNextLoad();
  RemoteLoadScene::StaticMod(SceneIndex);
}

void SoundboardsSelectionManager::describe(TypeBuilder<SoundboardsSelectionManager>& b) {
  b.field("ClickFX", &SoundboardsSelectionManager::ClickFX);
  b.op("MyBeats", &SoundboardsSelectionManager::MyBeats);
  b.op("MainMenu", &SoundboardsSelectionManager::MainMenu);
  b.op("LoadSoundboard", &SoundboardsSelectionManager::LoadSoundboard);
}

}  // namespace vrinko::game

using vrinko::game::SoundboardsSelectionManager;
VRINKO_COMPONENT(SoundboardsSelectionManager)
