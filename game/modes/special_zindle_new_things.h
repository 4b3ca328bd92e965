#pragma once
// SpecialZindleNewThings: a stage that foreshadows its horror while the black icon is dragged:
// a red overlay, a horror background flickering through its pictures, an eerie sound and the
// slots' horror look, all until the drag ends. The switch to horror flickers the background too.
//
// The flicker is a short burst, never a strobe: a glimpse of another picture lasts one
// flickerInterval, no second holds more than two glimpses, and after flickerDuration seconds the
// background holds its own horror picture, however long the drag or the horror lasts.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AudioPlayer;
class Sprite;
class SpriteRenderer;
}  // namespace vrinko

namespace vrinko::game {

class BeatManager;
class DargDropUI;
class Vocel;

class SpecialZindleNewThings : public Component {
 public:
  Handle<BeatManager> beatManager;
  Handle<DargDropUI> blackDragUI;
  Handle<AudioPlayer> audioSource;
  float flickerInterval = 0.01f;
  float flickerDuration = 2.5f;
  Handle<SpriteRenderer> horrorBg, cuteBg;
  Handle<Object> redOverlay;
  std::vector<std::shared_ptr<Sprite>> horrorBgSprites;
  std::vector<Handle<Vocel>> vocels;
  RoutineHandle flickerCor;
  // The horror background's own picture, to which the flicker always comes back.
  std::shared_ptr<Sprite> steadyBg;

  void OnBlackDragBegin();
  void OnBlackDragEnd();
  void UpdateVocelsAnimation(bool h);
  void SetFlickerActive(bool v);

  void awake() override;
  void onDestroy() override;
  static void describe(TypeBuilder<SpecialZindleNewThings>& b);

 private:
  Routine flicker();
  // When the last two glimpses began (game time, the older first), across bursts: one burst right
  // after another keeps to the same limit.
  double glimpses_[2] = {-1e9, -1e9};
};

}  // namespace vrinko::game
