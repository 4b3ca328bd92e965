#pragma once
// One mode of the catalogue: its row in the data asset (ModeSelectData, ModeSelectAsset) and its
// button on the catalogue screen (ModeSelect).
//
// A button shows the mode's picture, name, secondary label, credits card and its tags: the lock
// (a rewarded ad unlocks the mode for good, stored under the displayed name + "_unlock" = 1),
// the new-mode tag, the download tag with its size (while the scene is downloadable and not yet
// fetched) and, for stages still to come, a coming-soon tag. A tap on an unlocked mode hands its
// scene path to the catalogue screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
template <class T>
struct RecordBuilder;
class Animator;
class Button;
class Image;
class Text;
class Sprite;
class World;
}  // namespace vrinko

namespace vrinko::game {

struct ModeSelectData {
  bool reword = true;
  bool newMod = false;
  bool downloadable = true;
  // A stage that is announced but not in the game yet: shown, never played.
  bool comingSoon = false;
  std::string modeName;
  std::string scene;
  std::string name;
  std::string downloadSize;
  std::string phase;
  std::shared_ptr<Sprite> texture;
};

// The catalogue data asset (assets/data/*.json with {"modeSelectDatas": [...]}).
struct ModeSelectAsset {
  static constexpr const char* kAssetKind = "modeselect";
  std::vector<ModeSelectData> modeSelectDatas;
};

// The size shown on a download tag: kilobytes under a megabyte, megabytes with one decimal above,
// rounded up (decimal units).
std::string downloadSizeText(std::int64_t bytes);

// Teaches a world's resources to read ModeSelectAsset files.
void registerModeSelectAssetLoader(World& world);

class ModeSelect : public Component {
 public:
  std::string sceneMode;
  bool isStatic = false;
  bool isReword = false;
  bool downloadable = false;
  bool comingSoon = false;
  Handle<Button> _clickPlay, _clickPlay1, _credits;
  Handle<Animator> _animatorMain, _animatorCreadit;
  Handle<Object> _creditsCard;  // shown by Inifo; closes with its own button
  Handle<Image> mainImage;
  Handle<Text> modName, creditName, phase, downloadSize;
  Handle<Object> _lock, _loading, _newTag, _downloadbleTag, _comingSoonTag;
  bool _unlockde = true;

  void Init(const ModeSelectData& modeSelect);
  void SetDownloadableIconActive(bool v);
  // The download tag's size from the catalogue's index (the row's own text is the fallback).
  void ShowDownloadBytes(std::int64_t bytes);
  void ChequeRewordUnlocked();
  void Click();
  void Inifo();
  void CloseInfo();

  // The stored unlock key: the displayed name + "_unlock".
  std::string unlockKey() const;
  bool requesting() const;

  void start() override;
  void onDestroy() override;

  static void describe(TypeBuilder<ModeSelect>& b);

 private:
  Routine loadingWait();
  void onReward();
  RoutineHandle wait_;
};

}  // namespace vrinko::game
