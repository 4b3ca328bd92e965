#pragma once
// ModSelectionManager: the mode catalogue screen.
//
// Made with the catalogue scene the first time it opens and kept from then on: it hides itself
// (once the next scene is there) when the player leaves, and the loader shows it again over the
// backdrop when the player comes back. Its buttons are built once from the data asset; their
// download tags are refreshed each time the screen is shown. A failed download keeps the screen
// up and tells the player why in a short message.
#include <memory>
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
class AudioPlayer;
class ScrollRect;
template <class T>
class TypeBuilder;
class Text;
class Transform;
class World;
struct ObjectTemplate;
}  // namespace vrinko

namespace vrinko::game {

class ModeSelect;
struct ModeSelectAsset;

class ModSelectionManager : public Component {
 public:
  // What the whole run shares: the kept screen.
  struct Shared {
    Handle<ModSelectionManager> Instant;
  };
  static Shared& shared(World& w);

  Handle<AudioPlayer> ClickSFX;
  std::shared_ptr<ModeSelectAsset> modeSelectAsset;
  std::shared_ptr<ObjectTemplate> modeButtonTemplate;
  Handle<Object> parentMode;
  Handle<Object> moreComingSoon;
  std::vector<Handle<ModeSelect>> modesSelectButtons;
  // Scene objects the screen carries but does not drive.
  Handle<Object> _loading, _comingSoon;
  // The short message line (download failures, locked modes without an ad).
  Handle<Object> _messagePanel;
  Handle<Text> _message;
  float messageSeconds = 4.0f;
  // Shown while rows of the list lie below its view.
  Handle<Object> _scrollCue;

  void SelectModStatic(const std::string& scenePath);
  void SoundBoard();
  void MainMenu();
  void ShowMessage(const std::string& text);
  void HideMessage();
  // The scroll cue's tap: the list moves one row down.
  void ScrollDown();

  void awake() override;
  void onEnable() override;
  void start() override;
  void lateUpdate() override;

  static void describe(TypeBuilder<ModSelectionManager>& b);

 private:
  void buildList();
  void refreshDownloadTags();
  void refreshDownloadSizes();
  void updateScrollCue();
  void clickSound();
  bool duplicate_ = false;
  bool built_ = false;
  Handle<ScrollRect> scroll_;
  RoutineHandle messageTimer_;
  Routine messageTimeout();
};

}  // namespace vrinko::game
