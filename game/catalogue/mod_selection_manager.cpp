#include "game/catalogue/mod_selection_manager.h"

#include "game/catalogue/mode_select.h"
#include "game/loading/kept_screen.h"
#include "game/loading/remote_load_scene.h"
#include "game/menus/my_beats_manager.h"
#include "game/recording/rekko.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/template.h"
#include "vrinko/core/world.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

ModSelectionManager::Shared& ModSelectionManager::shared(World& w) { return w.context().get<Shared>(); }

namespace {
void selectionHaptic() {
  if (Haptics* h = Haptics::get()) h->selection();
}
}  // namespace

void ModSelectionManager::awake() {
  // The capture object exists on every screen.
  Rekko::Init(world());
  // Opening the catalogue scene again never makes a second screen.
  duplicate_ = !keepScreen(*this, shared(world()).Instant, RemoteLoadScene::kModeCatalogue);
}

void ModSelectionManager::onEnable() {
  if (duplicate_) return;
  // A stage fetched since the last visit is cached by now, so its tag has to go when the screen is
  // shown again.
  refreshDownloadTags();
}

void ModSelectionManager::start() {
  if (duplicate_ || built_) return;
  built_ = true;
  buildList();
}

void ModSelectionManager::buildList() {
  Object* parent = parentMode.get();
  if (modeSelectAsset && modeButtonTemplate && parent) {
    for (const ModeSelectData& row : modeSelectAsset->modeSelectDatas) {
      Object* made = world().instantiate(*modeButtonTemplate, parent);
      ModeSelect* button = made ? made->getComponentInChildren<ModeSelect>(true) : nullptr;
      if (!button) continue;
      button->Init(row);
      modesSelectButtons.push_back(button);
    }
  }
  if (Object* more = moreComingSoon.get()) more->transform().setAsLastSibling();
  // The grid does not size its container: make it tall enough to scroll through every row.
  if (parent) {
    auto* grid = parent->getComponent<GridLayoutGroup>();
    auto* rect = parent->getComponent<RectTransform>();
    if (grid && rect && grid->columns > 0) {
      int children = 0;
      for (Object* c : parent->children())
        if (c->activeSelf()) ++children;
      const int rows = (children + grid->columns - 1) / grid->columns;
      const float height = grid->paddingTop + grid->paddingBottom + static_cast<float>(rows) * grid->cellSize.y +
                           static_cast<float>(std::max(0, rows - 1)) * grid->spacing.y;
      rect->setSizeDelta({rect->sizeDelta.x, height});
      // One wheel notch moves the list by one row of cards.
      if (Object* view = parent->parent())
        if (auto* scroll = view->getComponent<ScrollRect>()) {
          scroll->scrollSensitivity = grid->cellSize.y + grid->spacing.y;
          scroll_ = scroll;
        }
    }
  }
  refreshDownloadTags();
  updateScrollCue();
}

void ModSelectionManager::refreshDownloadTags() {
  for (auto& b : modesSelectButtons)
    if (ModeSelect* m = b.get()) m->SetDownloadableIconActive(!RemoteLoadScene::IsCachedScene(world(), m->sceneMode));
  refreshDownloadSizes();
}

void ModSelectionManager::refreshDownloadSizes() {
  AssetCatalogue* cat = AssetCatalogue::of(world());
  if (!cat || modesSelectButtons.empty()) return;
  // The sizes come from the catalogue's index, which may have to be fetched first; until it is
  // known (or when it cannot be reached) the tags keep the rows' own sizes.
  cat->readIndex([self = Handle<ModSelectionManager>(this)](bool known) {
    ModSelectionManager* screen = self.get();
    AssetCatalogue* catalogue = screen ? AssetCatalogue::of(screen->world()) : nullptr;
    if (!known || !catalogue) return;
    for (auto& b : screen->modesSelectButtons) {
      ModeSelect* m = b.get();
      if (!m || !m->downloadable) continue;
      const auto bytes = catalogue->downloadBytes(RemoteLoadScene::AddressKeyOf(m->sceneMode));
      if (bytes && *bytes > 0) m->ShowDownloadBytes(*bytes);
    }
  });
}

void ModSelectionManager::ScrollDown() {
  ScrollRect* scroll = scroll_.get();
  if (!scroll || !scroll->content) return;
  // One row, as a wheel notch; the list keeps itself inside its view.
  RectTransform* content = scroll->content.get();
  content->setAnchoredPosition(content->anchoredPosition + Vec2{0, scroll->scrollSensitivity});
}

void ModSelectionManager::lateUpdate() { updateScrollCue(); }

void ModSelectionManager::updateScrollCue() {
  Object* cue = _scrollCue.get();
  ScrollRect* scroll = scroll_.get();
  if (!cue) return;
  bool more = false;
  if (scroll && scroll->content) {
    const RectTransform* view =
        scroll->viewport ? scroll->viewport.get() : scroll->object().getComponent<RectTransform>();
    const float range = scroll->content->rect().height - (view ? view->rect().height : 0.0f);
    // Half a unit of slack: the list clamped at its bottom may stop a rounding error short.
    more = range > 0.5f && scroll->verticalNormalizedPosition() * range > 0.5f;
  }
  if (cue->activeSelf() != more) cue->setActive(more);
}

void ModSelectionManager::clickSound() {
  if (AudioPlayer* p = ClickSFX.get()) p->play();
}

void ModSelectionManager::SelectModStatic(const std::string& scenePath) {
  clickSound();
  if (auto* audio = world().services().get<AudioEngine>()) audio->setListenerVolume(1);
  HideMessage();
  // The screen stays up until the stage is there. When the stage could not be fetched there is
  // nothing to show instead, so the screen stays and says why.
  RemoteLoadScene::shared(world()).OnLoadScene.add([self = Handle<ModSelectionManager>(this), scenePath] {
    ModSelectionManager* screen = self.get();
    if (!screen) return;
    const auto& outcome = RemoteLoadScene::lastLoad(screen->world());
    if (outcome.scenePath == scenePath && !outcome.succeeded) {
      screen->ShowMessage(RemoteLoadScene::FailureMessage(outcome.failure, "stage"));
      return;
    }
    screen->object().setActive(false);
  });
  RemoteLoadScene::StaticMod(world(), scenePath);
}

void ModSelectionManager::SoundBoard() {
  clickSound();
  selectionHaptic();
  hideScreenAfterNextLoad(object());
  MyBeatsManager::backToSceneIndex(world()) = 1;
  RemoteLoadScene::LoadMyBeats(world());
}

void ModSelectionManager::MainMenu() {
  clickSound();
  selectionHaptic();
  hideScreenAfterNextLoad(object());
  RemoteLoadScene::LoadMainMenuScene(world());
}

void ModSelectionManager::ShowMessage(const std::string& text) {
  if (Text* t = _message.get()) t->text = text;
  if (Object* p = _messagePanel.get()) p->setActive(true);
  // The old timer would close the new message too early: with messageSeconds at 3, a message at
  // second 0 and another at second 2 must close at 5, not at 3.
  messageTimer_.stop();
  messageTimer_ = startRoutine(messageTimeout());
}

void ModSelectionManager::HideMessage() {
  messageTimer_.stop();
  if (Object* p = _messagePanel.get()) p->setActive(false);
}

Routine ModSelectionManager::messageTimeout() {
  co_await wait::seconds(messageSeconds);
  // Closes the panel directly, since HideMessage would stop this routine while it is still
  // running.
  if (Object* p = _messagePanel.get()) p->setActive(false);
}

void ModSelectionManager::describe(TypeBuilder<ModSelectionManager>& b) {
  b.field("ClickSFX", &ModSelectionManager::ClickSFX);
  b.field("modeSelectAsset", &ModSelectionManager::modeSelectAsset);
  b.field("modeButtonTemplate", &ModSelectionManager::modeButtonTemplate);
  b.field("parentMode", &ModSelectionManager::parentMode);
  b.field("moreComingSoon", &ModSelectionManager::moreComingSoon);
  b.field("_loading", &ModSelectionManager::_loading);
  b.field("_comingSoon", &ModSelectionManager::_comingSoon);
  b.field("_messagePanel", &ModSelectionManager::_messagePanel);
  b.field("_message", &ModSelectionManager::_message);
  b.field("messageSeconds", &ModSelectionManager::messageSeconds);
  b.field("_scrollCue", &ModSelectionManager::_scrollCue);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("SelectModStatic", &ModSelectionManager::SelectModStatic);
  b.op("SoundBoard", &ModSelectionManager::SoundBoard);
  b.op("MainMenu", &ModSelectionManager::MainMenu);
  b.op("HideMessage", &ModSelectionManager::HideMessage);
  b.op("ScrollDown", &ModSelectionManager::ScrollDown);
}

VRINKO_COMPONENT(ModSelectionManager)

}  // namespace vrinko::game
