#pragma once
// A DrawContext that draws nothing and only asks for pictures: what a hidden popup would draw is
// "drawn" into it, so each of its pictures is rasterised in the background at the size it will
// be shown at, and each of its texts laid out, before the frame that opens it. Everything asked
// for is kept while the keeper lives.
#include <memory>

#include "render_backend.h"
#include "texture_cache.h"
#include "vrinko/render/draw_context.h"

namespace vrinko {

class PreparingDrawContext final : public DrawContext {
 public:
  PreparingDrawContext(Vec2i screen, TextureCache& cache, std::weak_ptr<const void> keeper)
      : screen_(screen), cache_(cache), keeper_(std::move(keeper)) {}

  Vec2i screenSize() const override { return screen_; }
  void setClip(const std::optional<PixelRect>&) override {}
  TexturePart white() const override;
  // The sprite is asked for at that size; the part handed back is the flat-colour picture (the
  // caller only draws with it, and drawing here does nothing).
  TexturePart sprite(const Sprite& sprite, Vec2 drawSize) override;
  TextPicture text(const std::string& text, const TextStyle& style) override;
  Vec2i textureSize(const TexturePart& part) const override;
  void drawTexture(const TexturePart&, Rect, double, bool, bool, Color) override {}
  void drawTriangles(const TexturePart&, const std::vector<DrawVertex>&) override {}

  // Pictures and texts asked for.
  int asked() const { return asked_; }

 private:
  Vec2i screen_;
  TextureCache& cache_;
  std::weak_ptr<const void> keeper_;
  int asked_ = 0;
};

}  // namespace vrinko
