#pragma once
// RemoteLoadScene: the one loader every change of screen goes through.
//
// It covers each change with a loading canvas (a 0.3 s fade, a progress bar, the fade out), loads
// built-in scenes by build index (0 main menu, 1 mode catalogue, 2 saved-beats library, 3 the
// empty backdrop, 4 soundboard selection) and stage or soundboard scenes by path: directly when
// the path is in normalLoadScenes, otherwise through the remote asset catalogue, recording a
// fetched scene under "Cached_" + its path. After each load it runs the calling screen's one-shot
// OnLoadScene action and clears it. A kept screen (catalogue, library, soundboard selection) is not loaded twice: the
// loader loads the backdrop and shows the kept screen over it.
//
// The loader is one kept object made from the "LOAD" template on first need; its routines carry
// on across the scene switch they cause. The loader, its after-load action and the last load's
// outcome are shared by the whole run, in the world's context (RemoteLoadScene::shared).
#include <string>
#include <vector>

#include "vrinko/catalogue/asset_catalogue.h"
#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class CanvasGroup;
class RectTransform;
class World;
}  // namespace vrinko

namespace vrinko::game {

class RemoteLoadScene : public Component {
 public:
  // The built-in scenes by build index.
  enum BuiltIn { kMainMenu = 0, kModeCatalogue = 1, kMyBeats = 2, kBackdrop = 3, kSoundboardSelection = 4 };

  // How the last load by path ended, for the screen that asked for it (the catalogue tells the
  // player why a download failed).
  struct LoadOutcome {
    std::string scenePath;
    bool succeeded = true;
    CatalogueFailure failure = CatalogueFailure::None;
  };

  // What the whole run shares: the loader in use, the after-load action (runs once when the next
  // load is finished, then is empty again) and how the last load by path ended.
  struct Shared {
    Handle<RemoteLoadScene> instance;
    Action<> OnLoadScene;
    LoadOutcome lastLoad_;
    // Which back button the saved-beats library shows (0 main menu, 1 mode catalogue, 2 soundboard
    // selection), written by whoever opens it: MyBeatsManager::backToSceneIndex.
    int backToSceneIndex = 0;
  };
  static Shared& shared(World& w);
  static const LoadOutcome& lastLoad(World& w) { return shared(w).lastLoad_; }
  // What the player is told when a load by path failed; `what` names the thing ("stage").
  static std::string FailureMessage(CatalogueFailure failure, const std::string& what);

  bool _open = false;
  Handle<Object> _root;
  Handle<CanvasGroup> _groupCanvas;
  Handle<RectTransform> _progressBar;
  Handle<Object> _close;
  std::vector<std::string> normalLoadScenes;

  // --- the static front, used by every screen ---
  static void LoadMainMenuScene(World& w);
  static void LoadSelectModeScene(World& w);
  static void LoadMyBeats(World& w);
  static void LoadSelectSoundBoard(World& w);
  static void StaticMod(World& w, const std::string& sceneName);
  static bool IsCachedScene(World& w, const std::string& scenePath);
  // The catalogue's address key of a scene path: its file name without folder and extension.
  static std::string AddressKeyOf(const std::string& scenePath);
  // The loader, made from "LOAD" when none exists (nullptr only when the template is missing).
  static RemoteLoadScene* Get(World& w);

  void _SelectScene(int index);
  void _SelectScene(const std::string& scenePath, bool downloadable);
  // The bar's horizontal scale; vertical 1, depth 0.
  void SetProgress(float p);
  float progress() const;
  void Open();
  void Close();

  void awake() override;

  static void describe(TypeBuilder<RemoteLoadScene>& b);

 private:
  Routine goMeney(int index);
  Routine Load(std::string scenePath);
  Routine LoadFromCatalogue(std::string scenePath);
  Routine CanvasOpen(bool open);
  void finishPathLoad();
  void runAfterLoad();
  Routine creep(float duration, bool asFraction);

  RoutineHandle fade_;
};

}  // namespace vrinko::game
