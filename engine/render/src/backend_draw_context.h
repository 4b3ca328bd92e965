#pragma once
// The DrawContext of the back end: what registered drawers draw with. A TexturePart's texture is
// one of the cache's pictures.
#include "render_backend.h"
#include "texture_cache.h"
#include "vrinko/render/draw_context.h"

namespace vrinko {

class BackendDrawContext final : public DrawContext {
 public:
  BackendDrawContext(RenderBackend& backend, TextureCache& cache) : backend_(backend), cache_(cache) {}

  Vec2i screenSize() const override { return backend_.size(); }
  void setClip(const std::optional<PixelRect>& clip) override;
  TexturePart white() const override;
  TexturePart sprite(const Sprite& sprite, Vec2 drawSize) override;
  TextPicture text(const std::string& text, const TextStyle& style) override;
  Vec2i textureSize(const TexturePart& part) const override;
  void drawTexture(const TexturePart& part, Rect dst, double angle, bool flipX, bool flipY, Color tint) override;
  void drawTriangles(const TexturePart& part, const std::vector<DrawVertex>& vertices) override;

  static std::shared_ptr<render::Picture> picture(const TexturePart& part);

 private:
  RenderBackend& backend_;
  TextureCache& cache_;
};

}  // namespace vrinko
