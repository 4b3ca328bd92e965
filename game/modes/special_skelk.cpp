/*
 * Drives one caption image through a list of lyric pictures. awake looks the image up in the
 * active scene and makes it transparent; each SetLyric then swaps the picture, restores full
 * opacity and starts a new fade.
 */
#include "game/modes/special_skelk.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite.h"
#include "vrinko/core/world.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

void SpecialSkelk::awake() {
  for (Object* root : world().activeScene().roots) {
    if (root->name() != "Canvas") continue;
    if (Transform* t = root->transform().find("SafePanel/BottomPanel/SkelkBGText/LyricsText"))
      lyricImage = t->object().getComponent<Image>();
    // Only the first root named Canvas is searched.
    break;
  }
  if (!lyricImage) {
    Log::error("SpecialSkelk: the stage has no Canvas/SafePanel/BottomPanel/SkelkBGText/LyricsText image");
    return;
  }
  SetTextOpacity(0);
}

void SpecialSkelk::SetTextOpacity(float alpha) {
  if (Image* i = lyricImage.get()) i->color.a = alpha;
}

void SpecialSkelk::SetLyric(int index) {
  Image* img = lyricImage.get();
  if (!img) return;
  // With 3 lyrics, 0 to 2 are accepted; -1 or 3 is logged and the caption stays as it was.
  if (index < 0 || static_cast<std::size_t>(index) >= lyrics.size()) {
    Log::error(str("SpecialSkelk: no lyric ", index, " (", lyrics.size(), " lyrics)"));
    return;
  }
  // A fade still running from the previous lyric would go on changing the new one's opacity.
  fade_.stop();
  SetTextOpacity(1);
  img->sprite = lyrics[static_cast<std::size_t>(index)];
  // Must follow the sprite change, because the native size is that of the picture now set.
  img->setNativeSize();
  fade_ = Tween::fade(*img, fadeSettings);
}

void SpecialSkelk::describe(TypeBuilder<SpecialSkelk>& b) {
  b.field("lyrics", &SpecialSkelk::lyrics);
  b.field("fadeSettings", &SpecialSkelk::fadeSettings);
  b.field("lyricImage", &SpecialSkelk::lyricImage);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("SetLyric", &SpecialSkelk::SetLyric);
}

}  // namespace vrinko::game

using vrinko::game::SpecialSkelk;
VRINKO_COMPONENT(SpecialSkelk)
