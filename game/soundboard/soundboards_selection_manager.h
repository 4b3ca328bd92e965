#pragma once
// SoundboardsSelectionManager: the soundboard selection screen, one button per soundboard, a
// button to the saved beats and one back to the main menu.
//
// Made with its scene the first time it opens and kept from then on: each of its buttons asks
// the loader for the next screen and hides this one once that screen is there; coming back, the
// loader shows it again over the backdrop.
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AudioPlayer;
}  // namespace vrinko

namespace vrinko::game {

class SoundboardsSelectionManager : public Component {
 public:
  static Handle<SoundboardsSelectionManager> Instant;
  static void ResetStatics() { Instant.reset(); }

  Handle<AudioPlayer> ClickFX;

  void MyBeats();
  void MainMenu();
  // SceneIndex: the scene path of the soundboard to open.
  void LoadSoundboard(std::string SceneIndex);

  void awake() override;

  static void describe(TypeBuilder<SoundboardsSelectionManager>& b);

 private:
  void click();
  void hideAfterNextLoad();
};

}  // namespace vrinko::game
