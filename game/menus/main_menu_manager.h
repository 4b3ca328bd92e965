#pragma once
// MainMenuManager: the main menu, the first screen (built-in scene 0).
//
// A Play button opens a second menu with the three destinations (stage modes, soundboards, saved
// beats); each destination loads one frame after the tap through the scene loader. A preview
// picture shows its horror look, with a glitch sound and overlay, while it is held. The rating
// button opens the store's web page (scheme, host and id are settings) and says so, or says that
// rating is not available here.
#include <memory>
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
class AudioPlayer;
template <class T>
class TypeBuilder;
class Animator;
class Image;
class Sprite;
class Text;
class World;
}  // namespace vrinko

namespace vrinko::game {

class MainMenuManager : public Component {
 public:
  // What the whole run shares: the app's store id for the rating link (setting
  // "store.appId.mainMenu").
  struct Shared {
    std::string app_id;
  };
  static Shared& shared(World& w);

  Handle<Object> NoAdsPanel;
  Handle<Animator> TransitionPanel;
  Handle<Object> SecondMenu;
  Handle<Animator> PlayButton;
  Handle<AudioPlayer> ClickFX;
  std::shared_ptr<Sprite> Cute, Horror;
  Handle<Image> PreviewImage;
  Handle<AudioPlayer> GlitchSFX;
  Handle<Object> GlitchPanel;
  bool AllowTuto = false;
  // The menu's short message after Rate: the store page is opening, or rating is not available.
  Handle<Object> _note;
  Handle<Text> _noteText;
  float noteSeconds = 3.0f;

  void Play();
  void CloseSecondMenu();
  void Vrinko();
  void Beatboxes();
  void Records();
  void OpenMoreGames();
  void CloseMoreGames();
  void OpenNoAds();
  void CloseNoAds();
  void RateUs();
  void OnPointerDown();
  void OnPointerUp();
  void Clicked();

  // The rating link: the store page "SCHEME://HOST/app/idID" from the settings store.ratingScheme
  // (https on the desktop), store.ratingHost and app_id; empty when one of them is empty.
  std::string ratingLink() const;

  void awake() override;
  void start() override;
  static void describe(TypeBuilder<MainMenuManager>& b);

 private:
  void soundAndHaptic();
  void setPlayInteractable(bool on);
  Routine go_vrinko();
  Routine go_beatboxes();
  Routine go_records();
  Routine hideNote();
  RoutineHandle noteTimer_;
};

}  // namespace vrinko::game
