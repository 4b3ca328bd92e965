/*
 * Turns a drawer's calls into back end calls and its requests for pictures into texture cache
 * lookups. A picture goes out as a bare pointer with a source rectangle and comes back through
 * picture(), which regains shared ownership before the back end receives it. The part itself owns
 * nothing, so it must be used while something else still holds the picture.
 */
#include "backend_draw_context.h"

#include <algorithm>

namespace vrinko {

namespace {
SDL_Rect toSdl(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }
SDL_Color toSdl(Color c) {
  // Clamping comes first because a float outside 0..255 has no defined conversion to Uint8; adding
  // 0.5 rounds to nearest, so 0.5 gives 127.5 + 0.5 = 128.
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
TexturePart partOf(const std::shared_ptr<render::Picture>& p, const SDL_Rect& src) {
  return {p.get(), {src.x, src.y, src.w, src.h}};
}
}  // namespace

std::shared_ptr<render::Picture> BackendDrawContext::picture(const TexturePart& part) {
  if (!part.texture) return nullptr;
  // shared_from_this needs a picture already owned by a shared_ptr; the const_cast is there
  // because a const picture would yield a pointer to const.
  return const_cast<render::Picture*>(static_cast<const render::Picture*>(part.texture))->shared_from_this();
}

void BackendDrawContext::setClip(const std::optional<PixelRect>& clip) {
  if (clip) backend_.setClip(toSdl(*clip));
  else backend_.setClip(std::nullopt);
}

TexturePart BackendDrawContext::white() const {
  const auto& w = cache_.white();
  return partOf(w, {0, 0, w->width, w->height});
}

TexturePart BackendDrawContext::sprite(const Sprite& sprite, Vec2 drawSize) {
  const SpriteTexture st = cache_.sprite(sprite, drawSize);
  return partOf(st.picture, st.src);
}

TextPicture BackendDrawContext::text(const std::string& text, const TextStyle& style) {
  const TextTexture& tt = cache_.text(text, style);
  return {partOf(tt.picture, {0, 0, tt.width, tt.height}), tt.width, tt.height, tt.endX, tt.endY, tt.lineHeight};
}

Vec2i BackendDrawContext::textureSize(const TexturePart& part) const {
  const auto* p = static_cast<const render::Picture*>(part.texture);
  // An empty part counts as 1x1, so dividing by the size to get uvs stays defined.
  return p ? Vec2i{p->width, p->height} : Vec2i{1, 1};
}

void BackendDrawContext::drawTexture(const TexturePart& part, Rect dst, double angle, bool flipX, bool flipY,
                                     Color tint) {
  int flip = SDL_FLIP_NONE;
  if (flipX) flip |= SDL_FLIP_HORIZONTAL;
  if (flipY) flip |= SDL_FLIP_VERTICAL;
  backend_.drawTexture(picture(part), toSdl(part.src), SDL_FRect{dst.x, dst.y, dst.width, dst.height}, angle,
                       static_cast<SDL_RendererFlip>(flip), tint);
}

void BackendDrawContext::drawTriangles(const TexturePart& part, const std::vector<DrawVertex>& vertices) {
  std::vector<SDL_Vertex> v;
  v.reserve(vertices.size());
  for (const DrawVertex& d : vertices) v.push_back({{d.position.x, d.position.y}, toSdl(d.color), {d.uv.x, d.uv.y}});
  backend_.drawGeometry(picture(part), std::move(v));
}

}  // namespace vrinko
