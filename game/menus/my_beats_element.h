#pragma once
// One row of the saved-beats library: the stage's icon, the recording's name and length
// ("01min 35s"), a play/pause toggle with a progress bar, share and delete.
#include <functional>
#include <memory>
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"

namespace vrinko {
class AudioClip;
template <class T>
class TypeBuilder;
template <class T>
struct RecordBuilder;
class Button;
class Image;
class Sprite;
class Text;
}  // namespace vrinko

namespace vrinko::game {

struct SavedBeat;

// An icon of the library's table: the level index it stands for and how it sits in the row.
struct SpriteAndIndex {
  int index = 0;
  std::shared_ptr<Sprite> sprite;
  float yPos = 0;
  Vec2 scale{1, 1};
  static void describe(RecordBuilder<SpriteAndIndex>& b);
};

class MyBeatsElement : public Component {
 public:
  Handle<Text> _recordingName, _recordingTime;
  Handle<Image> _recordingImage, _recordingPlayProgress;
  Handle<Button> _playButton, _shareButton, _detetButton;
  Handle<Object> _playObj, _pauseObj;

  void Init(std::shared_ptr<SavedBeat> recordClipInfo, const SpriteAndIndex* spriteAndIndex, std::function<void()> play,
            std::function<void()> share, std::function<void()> delet);

  bool IsPlaying() const { return _isPlay; }
  void IsPlaying(bool playing);
  float ProgressPlaying() const;
  void ProgressPlaying(float fill);
  std::shared_ptr<vrinko::AudioClip> AudioClip() const;
  const std::shared_ptr<SavedBeat>& AudioClipInfo() const { return _audioClipInfo; }
  double timer() const;

  // "{0:00}min {1:00}s" of the whole seconds: 95.7 s reads "01min 35s".
  static std::string FormatLength(double seconds);

  void onDestroy() override;
  static void describe(TypeBuilder<MyBeatsElement>& b);

 private:
  std::shared_ptr<SavedBeat> _audioClipInfo;
  bool _isPlay = false;
};

}  // namespace vrinko::game
