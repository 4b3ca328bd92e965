#pragma once
// SpecialSkelk: the lyric caption of the Skelk performer. Its animation events call SetLyric(i)
// in time with the song; each shows lyric i at full opacity, at the picture's own size, and fades
// it with fadeSettings. The caption is the stage's "Canvas/SafePanel/BottomPanel/SkelkBGText/
// LyricsText" image.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/tween/tween.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Image;
class Sprite;
}  // namespace vrinko

namespace vrinko::game {

class SpecialSkelk : public Component {
 public:
  std::vector<std::shared_ptr<Sprite>> lyrics;
  TweenSettings fadeSettings;
  Handle<Image> lyricImage;

  void SetLyric(int index);
  // Replaces only the alpha of the caption's colour.
  void SetTextOpacity(float alpha);

  void awake() override;
  static void describe(TypeBuilder<SpecialSkelk>& b);

 private:
  TweenHandle fade_;
};

}  // namespace vrinko::game
