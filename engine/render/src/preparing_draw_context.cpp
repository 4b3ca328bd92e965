#include "preparing_draw_context.h"

namespace vrinko {

TexturePart PreparingDrawContext::white() const {
  const auto& w = cache_.white();
  return {w.get(), {0, 0, w->width, w->height}};
}

TexturePart PreparingDrawContext::sprite(const Sprite& sprite, Vec2 drawSize) {
  if (cache_.prepare(sprite, drawSize, keeper_)) ++asked_;
  return white();
}

TextPicture PreparingDrawContext::text(const std::string& text, const TextStyle& style) {
  // Texts are laid out by SDL_ttf on this thread (its fonts are not shared with the workers):
  // done here, in a frame that shows nothing new, rather than in the frame that opens the popup.
  const TextTexture& tt = cache_.prepareText(text, style, keeper_);
  ++asked_;
  return {{}, tt.width, tt.height, tt.endX, tt.endY, tt.lineHeight};
}

Vec2i PreparingDrawContext::textureSize(const TexturePart& part) const {
  const auto* p = static_cast<const render::Picture*>(part.texture);
  return p ? Vec2i{p->width, p->height} : Vec2i{1, 1};
}

}  // namespace vrinko
