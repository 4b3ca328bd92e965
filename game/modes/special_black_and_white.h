#pragma once
// SpecialBlackAndWhite: a stage where the black performer does not switch at once. When it lands
// on the cute stage, the tray's icons vanish one by one, first to last, waveDuration apart, and
// the stage turns to horror right after the last one. It also gives the two icons Skelk and Tovi
// their cute or horror pictures, and shows the lyrics panel while a Skelk performer is on stage.
//
// The wave hides the live tray and plays on a picture copy of it in the same place, so the icons
// keep their places while they disappear; when it ends (or the component is disabled during it)
// the live tray comes back and the copy is removed.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class GridLayoutGroup;
class Image;
class Sprite;
}  // namespace vrinko

namespace vrinko::game {

class BeatManager;
class DargDropUI;
class Vocel;

class SpecialBlackAndWhite : public Component {
 public:
  std::vector<Handle<Vocel>> vocels;
  Handle<BeatManager> beatManager;
  Handle<Image> lyricsText;  // its parent is the lyrics panel
  std::shared_ptr<Sprite> skelkHorrorEnabled, toviHorrorEnabled, skelkCuteEnabled, toviCuteEnabled;
  std::shared_ptr<Sprite> skelkHorrorDisabled, toviHorrorDisabled, skelkCuteDisabled, toviCuteDisabled;
  Handle<GridLayoutGroup> gridLayout;  // the icon tray's grid
  float waveDuration = 0.2f;
  Handle<DargDropUI> skelk, tovi;
  std::vector<Handle<Object>> icons;  // the copy's icons, filled by the wave
  bool horrorMode = false;

  void SetSkelkAndToviIcons(bool isHorror);
  void VocelOccupiedChanged(Vocel* p, bool isOccupied);
  void WaveIcons();
  bool WaveRunning() const { return wave_.running(); }

  void awake() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<SpecialBlackAndWhite>& b);

 private:
  Routine iconWave();
  void endWave();
  void showLyrics(bool show);
  RoutineHandle wave_;
  Handle<Object> copy_;
  bool trayHidden_ = false;
};

}  // namespace vrinko::game
