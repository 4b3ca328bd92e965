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
                                                           std::string& error, const WindowPlacement* remembered) {
  if (!ensureSdlStarted(true, error)) return nullptr;
  std::unique_ptr<RenderBackend> b(new RenderBackend());
  b->window_ = Window::open(size, title, error, remembered);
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

Vec2i RenderBackend::outputSize() const {
  int w = 0, h = 0;
  if (surface_) return {surface_->w, surface_->h};
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

SDL_Rect RenderBackend::viewport() const {
  const Vec2i out = outputSize();
  if (out.x <= 0 || out.y <= 0 || static_cast<float>(out.x) / static_cast<float>(out.y) >= kNarrowestAspect)
    return {0, 0, out.x, out.y};
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(out.x) / kNarrowestAspect)));
  return {0, (out.y - h) / 2, out.x, h};
}

bool RenderBackend::resize(Vec2i size, std::string& error) {
  if (size.x <= 0 || size.y <= 0) {
    error = "the size must be positive";
    return false;
  }
  if (window_) {
    if (!window_->setSize(size)) {
      error = "the window keeps its size";
      return false;
    }
    return true;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) { error = SDL_GetError(); return false; }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) { error = SDL_GetError(); SDL_FreeSurface(surface); return false; }
  if (white_) SDL_DestroyTexture(white_);
  white_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = surface;
  renderer_ = renderer;
  return finishSetup(error);
}

namespace {
Uint8 byteOf(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void RenderBackend::beginFrame(Color clear) {
  drawCalls_ = 0;
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Rect v = viewport();
  const Vec2i out = outputSize();
  if (v.w == out.x && v.h == out.y) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, byteOf(clear.r), byteOf(clear.g), byteOf(clear.b), 255);
    SDL_RenderClear(renderer_);
    return;
  }
  // Letterboxed: black bars, the stage's own clear colour inside.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderSetViewport(renderer_, &v);
  SDL_SetRenderDrawColor(renderer_, byteOf(clear.r), byteOf(clear.g), byteOf(clear.b), 255);
  const SDL_Rect inside{0, 0, v.w, v.h};
  SDL_RenderFillRect(renderer_, &inside);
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
  // The whole output, bars included (reading goes through the viewport).
  const Vec2i s = outputSize();
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.x, s.y, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_Rect v;
  SDL_RenderGetViewport(renderer_, &v);
  SDL_RenderSetViewport(renderer_, nullptr);
  const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch);
  SDL_RenderSetViewport(renderer_, &v);
  if (read != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

}  // namespace vrinko
