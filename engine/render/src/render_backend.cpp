#include "render_backend.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace vrinko {

bool ensureSdlStarted(bool video, std::string& error) {
  static bool drawingUp = false;
  if (!startPlatform(video, error)) return false;
  if (!drawingUp) {
    if (TTF_Init() != 0) { error = TTF_GetError(); return false; }
    IMG_Init(IMG_INIT_PNG);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    drawingUp = true;
  }
  return true;
}

std::unique_ptr<RenderBackend> RenderBackend::createOffscreen(Vec2i size, std::string& error) {
  if (!ensureSdlStarted(false, error)) return nullptr;
  std::unique_ptr<RenderBackend> b(new RenderBackend());
  b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, size.x), std::max(1, size.y), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!b->surface_) { error = SDL_GetError(); return nullptr; }
  b->renderer_ = SDL_CreateSoftwareRenderer(b->surface_);
  if (!b->renderer_) { error = SDL_GetError(); return nullptr; }
  if (!b->finishSetup(error)) return nullptr;
  return b;
}

std::unique_ptr<RenderBackend> RenderBackend::createWindow(Vec2i size, const std::string& title, bool vsync,
                                                           std::string& error) {
  if (!ensureSdlStarted(true, error)) return nullptr;
  std::unique_ptr<RenderBackend> b(new RenderBackend());
  b->window_ = Window::open(size, title, error);
  if (!b->window_) return nullptr;
  SDL_Window* window = SDL_GetWindowFromID(b->window_->id());
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  b->renderer_ = SDL_CreateRenderer(window, -1, flags);
  if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!b->renderer_) { error = SDL_GetError(); return nullptr; }
  if (!b->finishSetup(error)) return nullptr;
  return b;
}

bool RenderBackend::finishSetup(std::string& error) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWhiteSize, kWhiteSize);
  if (!white_) { error = SDL_GetError(); return false; }
  const std::vector<Uint32> px(static_cast<std::size_t>(kWhiteSize * kWhiteSize), 0xFFFFFFFFu);
  SDL_UpdateTexture(white_, nullptr, px.data(), kWhiteSize * 4);
  SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
  return true;
}

RenderBackend::~RenderBackend() {
  if (white_) SDL_DestroyTexture(white_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  window_.reset();  // after its renderer
}

Vec2i RenderBackend::size() const {
  int w = 0, h = 0;
  if (surface_) return {surface_->w, surface_->h};
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

namespace {
Uint8 byteOf(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void RenderBackend::beginFrame(Color clear) {
  drawCalls_ = 0;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, byteOf(clear.r), byteOf(clear.g), byteOf(clear.b), 255);
  SDL_RenderClear(renderer_);
}

void RenderBackend::present() {
  if (window_) SDL_RenderPresent(renderer_);
}

void RenderBackend::setClip(const std::optional<SDL_Rect>& clip) {
  if (clip) SDL_RenderSetClipRect(renderer_, &*clip);
  else SDL_RenderSetClipRect(renderer_, nullptr);
}

void RenderBackend::drawTexture(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                                SDL_RendererFlip flip, Color tint) {
  if (!tex || dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
  SDL_SetTextureColorMod(tex, byteOf(tint.r), byteOf(tint.g), byteOf(tint.b));
  SDL_SetTextureAlphaMod(tex, byteOf(tint.a));
  if (angle == 0 && flip == SDL_FLIP_NONE) {
    // A picture of the drawn size goes 1:1 on whole pixels: a plain blit, not a scaled one.
    if (std::abs(dst.w - static_cast<float>(src.w)) < 0.75f && std::abs(dst.h - static_cast<float>(src.h)) < 0.75f) {
      const SDL_Rect whole{static_cast<int>(std::lround(dst.x + (dst.w - static_cast<float>(src.w)) / 2)),
                           static_cast<int>(std::lround(dst.y + (dst.h - static_cast<float>(src.h)) / 2)), src.w, src.h};
      SDL_RenderCopy(renderer_, tex, &src, &whole);
    } else {
      SDL_RenderCopyF(renderer_, tex, &src, &dst);
    }
  }
  else SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, flip);
  ++drawCalls_;
}

void RenderBackend::drawGeometry(SDL_Texture* tex, const std::vector<SDL_Vertex>& vertices) {
  if (vertices.size() < 3) return;
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  SDL_RenderGeometry(renderer_, tex, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
  ++drawCalls_;
}

SDL_Surface* RenderBackend::capture() {
  if (surface_) return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
  const Vec2i s = size();
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.x, s.y, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

}  // namespace vrinko
