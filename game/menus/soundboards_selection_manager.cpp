/*
 * Runs a screen of buttons that lead to other scenes, and keeps its download tags up to date.
 * awake settles whether this copy is the kept one, and onEnable acts on that answer. Each way out
 * plays the click, arranges what happens to this screen once the load ends, and only then asks
 * RemoteLoadScene for the scene. LoadSoundboard uses a callback of its own for this, because a
 * failed load has to leave the screen up with a message.
 */
#include "game/menus/soundboards_selection_manager.h"

#include "game/loading/kept_screen.h"
#include "game/loading/remote_load_scene.h"
#include "game/menus/my_beats_manager.h"
#include "game/recording/rekko.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

SoundboardsSelectionManager::Shared& SoundboardsSelectionManager::shared(World& w) { return w.context().get<Shared>(); }

void SoundboardsSelectionManager::awake() {
  Rekko::Init(world());
  // Opening the selection scene again shows the kept screen, never a second one.
  duplicate_ = !keepScreen(*this, shared(world()).Instant, RemoteLoadScene::kSoundboardSelection);
}

void SoundboardsSelectionManager::onEnable() {
  // A duplicate leaves its tags alone, since the kept screen is the one shown.
  if (duplicate_) return;
  // Tags are worked out again on each enable, so a board cached since the last visit loses its
  // tag.
  refreshDownloadTags();
}

void SoundboardsSelectionManager::refreshDownloadTags() {
  // Tag i belongs to scene i, and the shorter list ends the loop: with 5 tags and 3 scenes, the
  // last two tags stay as they are.
  for (std::size_t i = 0; i < downloadTags.size() && i < downloadableScenes.size(); ++i)
    if (Object* tag = downloadTags[i].get())
      tag->setActive(!RemoteLoadScene::IsCachedScene(world(), downloadableScenes[i]));
}

void SoundboardsSelectionManager::HideMessage() {
  if (Object* p = _messagePanel.get()) p->setActive(false);
}

void SoundboardsSelectionManager::click() {
  if (AudioPlayer* p = ClickFX.get()) p->play();
}

void SoundboardsSelectionManager::MyBeats() {
  // Set before the load is requested, so the value is in place before the next scene can read it.
  MyBeatsManager::backToSceneIndex(world()) = 2;
  click();
  hideScreenAfterNextLoad(object());
  RemoteLoadScene::LoadMyBeats(world());
}

void SoundboardsSelectionManager::MainMenu() {
  click();
  hideScreenAfterNextLoad(object());
  RemoteLoadScene::LoadMainMenuScene(world());
}

void SoundboardsSelectionManager::LoadSoundboard(std::string SceneIndex) {
  click();
  // Clears the message of an earlier failure, which would otherwise look like the result of this
  // attempt.
  HideMessage();
  // Added before StaticMod is called, so that an outcome reported during that call is not missed.
  // It captures a handle, not this, because the screen may be gone when the load ends.
  RemoteLoadScene::shared(world()).OnLoadScene.add([self = Handle<SoundboardsSelectionManager>(this), SceneIndex] {
    SoundboardsSelectionManager* screen = self.get();
    if (!screen) return;
    const auto& outcome = RemoteLoadScene::lastLoad(screen->world());
    // Only a failed load of this very board keeps the screen up; other outcomes go on to hide it.
    if (outcome.scenePath == SceneIndex && !outcome.succeeded) {
      if (Text* t = screen->_message.get()) t->text = RemoteLoadScene::FailureMessage(outcome.failure, "soundboard");
      if (Object* p = screen->_messagePanel.get()) p->setActive(true);
      return;
    }
    screenRoot(screen->object()).setActive(false);
  });
  RemoteLoadScene::StaticMod(world(), SceneIndex);
}

void SoundboardsSelectionManager::describe(TypeBuilder<SoundboardsSelectionManager>& b) {
  b.field("ClickFX", &SoundboardsSelectionManager::ClickFX);
  b.field("downloadableScenes", &SoundboardsSelectionManager::downloadableScenes);
  // Must be filled in the same order as downloadableScenes, because the two are paired by index.
  b.field("downloadTags", &SoundboardsSelectionManager::downloadTags);
  b.field("_messagePanel", &SoundboardsSelectionManager::_messagePanel);
  b.field("_message", &SoundboardsSelectionManager::_message);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("MyBeats", &SoundboardsSelectionManager::MyBeats);
  b.op("MainMenu", &SoundboardsSelectionManager::MainMenu);
  b.op("LoadSoundboard", &SoundboardsSelectionManager::LoadSoundboard);
  b.op("HideMessage", &SoundboardsSelectionManager::HideMessage);
}

}  // namespace vrinko::game

using vrinko::game::SoundboardsSelectionManager;
VRINKO_COMPONENT(SoundboardsSelectionManager)
