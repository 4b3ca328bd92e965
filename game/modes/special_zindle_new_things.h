#pragma once
// SpecialZindleNewThings: a stage that foreshadows its horror while the black icon is dragged:
// a red overlay, a horror background flickering through its pictures, an eerie sound and the
// slots' horror look, all until the drag ends. After the switch to horror the flicker stays on.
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
  Handle<SpriteRenderer> horrorBg, cuteBg;
  Handle<Object> redOverlay;
  std::vector<std::shared_ptr<Sprite>> horrorBgSprites;
  std::vector<Handle<Vocel>> vocels;
  RoutineHandle flickerCor;

  void OnBlackDragBegin();
  void OnBlackDragEnd();
  void UpdateVocelsAnimation(bool h);
  void SetFlickerActive(bool v);

  void awake() override;
  void onDestroy() override;
  static void describe(TypeBuilder<SpecialZindleNewThings>& b);

 private:
  Routine flicker();
};

}  // namespace vrinko::game
