#pragma once
// SwfVocelWrapper: one look (cute or horror) of a vector-drawn singer slot. While the slot is
// free it plays random idle animations (frame ranges of its clip, a random pause between two);
// while a dragged icon is over the slot it shows a static selected-state sprite instead; while
// the slot is occupied it hides; when the slot appears again it bounces up into place.
//
// The slot finds its two wrappers below it (cute first, horror second) and takes the sprite of
// the one that matches the stage's variant as its picture.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/core/routine.h"
#include "vrinko/tween/tween.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Sprite;
class SpriteRenderer;
class VectorClipPlayer;
class VectorClipController;
}  // namespace vrinko

namespace vrinko::game {

class Vocel;

class SwfVocelWrapper : public Component {
 public:
  Vec2 delayRange{1, 3};               // seconds before each new idle animation (min, max)
  std::vector<Vec2i> animationRanges;  // (start frame, end frame) of each idle animation
  TweenSettings vocelAppearSettings;   // the bounce on the local y when the slot reappears
  Handle<VectorClipPlayer> clip;
  Handle<VectorClipController> clipController;
  Handle<SpriteRenderer> meshRend;     // the clip's renderer
  Handle<Vocel> vocel;                 // the nearest slot above
  Handle<SpriteRenderer> spriteRend;   // the static selected-state sprite, on this object
  Vec2i currentIdleAnimation, previousIdleAnimation{-1, -1};
  bool animationEnded = false;

  void SetSelectedSprite(std::shared_ptr<Sprite> selectedSprite);
  void OnVocelSelected(bool isSelected);
  void OnVocelAppeared();
  void OnVocelOccupiedChanged(Vocel* p, bool isOccupied);
  // Picks an idle animation other than the previous one and plays it from its start frame.
  void PickIdleAnimation();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<SwfVocelWrapper>& b);

 private:
  void findParts();
  void onFrame(int frame);
  void setClipVisible(bool v);
  Routine idleTimer();
  RoutineHandle idleTimer_;
  ListenerId frameListener_ = 0;
  Handle<VectorClipPlayer> listenedClip_;
};

}  // namespace vrinko::game
