#pragma once
// The SDL side of drawing: an SDL_Renderer that targets a window or an offscreen surface.
// Internal to the engine (SDL never reaches public headers).
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vrinko/core/math.h"
#include "vrinko/platform/window.h"

namespace vrinko {

class RenderBackend {
 public:
  // An offscreen software surface of the given size (no display needed).
  static std::unique_ptr<RenderBackend> createOffscreen(Vec2i size, std::string& error);
  // A resizable window, scaled down to fit the display when it is smaller than the size.
  static std::unique_ptr<RenderBackend> createWindow(Vec2i size, const std::string& title, bool vsync,
                                                     std::string& error);
  ~RenderBackend();
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;

  SDL_Renderer* sdl() const { return renderer_; }
  // The window drawn into (window mode), or nullptr offscreen.
  Window* window() const { return window_.get(); }
  bool windowed() const { return window_ != nullptr; }
  Vec2i size() const;

  void beginFrame(Color clear);
  void present();
  // Screen-space clip rectangle (pixels, top left), or none.
  void setClip(const std::optional<SDL_Rect>& clip);

  // A textured quad: the src part of the texture drawn into dst rotated by angle degrees
  // clockwise about dst's centre, tinted (colour and alpha modulation).
  void drawTexture(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, double angle, SDL_RendererFlip flip,
                   Color tint);
  void drawGeometry(SDL_Texture* tex, const std::vector<SDL_Vertex>& vertices);
  // A white texture for flat colours, and the part of it to draw (more than one pixel: the
  // software renderer clips a stretched one-pixel source away to nothing).
  SDL_Texture* white() const { return white_; }
  static SDL_Rect whiteSource() { return {0, 0, kWhiteSize, kWhiteSize}; }
  static constexpr int kWhiteSize = 32;

  // The pixels of the frame drawn last, as an ARGB8888 surface (caller frees).
  SDL_Surface* capture();
  int drawCalls() const { return drawCalls_; }

 private:
  RenderBackend() = default;
  bool finishSetup(std::string& error);
  std::unique_ptr<Window> window_;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* white_ = nullptr;
  int drawCalls_ = 0;
};

// The platform, SDL_image and SDL_ttf are started once per process and stay up.
bool ensureSdlStarted(bool video, std::string& error);

}  // namespace vrinko
