#pragma once
// SoundboardsSelectionManager: the soundboard selection screen, one button per soundboard, a
// button to the saved beats and one back to the main menu.
//
// Made with its scene the first time it opens and kept from then on: each of its buttons asks
// the loader for the next screen and hides this one once that screen is there; coming back, the
// loader shows it again over the backdrop. A board that comes through the catalogue wears a
// download tag until it is cached; when it cannot be fetched the screen stays and says why
// (hiding it then would leave the player on an empty backdrop).
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AudioPlayer;
class Text;
class World;
}  // namespace vrinko

namespace vrinko::game {

class SoundboardsSelectionManager : public Component {
 public:
  // What the whole run shares: the kept screen.
  struct Shared {
    Handle<SoundboardsSelectionManager> Instant;
  };
  static Shared& shared(World& w);

  Handle<AudioPlayer> ClickFX;
  // The boards fetched through the catalogue, and the tag each wears until it is cached.
  std::vector<std::string> downloadableScenes;
  std::vector<Handle<Object>> downloadTags;
  Handle<Object> _messagePanel;
  Handle<Text> _message;

  void MyBeats();
  void MainMenu();
  // SceneIndex: the scene path of the soundboard to open.
  void LoadSoundboard(std::string SceneIndex);
  void HideMessage();

  void awake() override;
  void onEnable() override;

  static void describe(TypeBuilder<SoundboardsSelectionManager>& b);

 private:
  void click();
  void refreshDownloadTags();
  bool duplicate_ = false;
};

}  // namespace vrinko::game
