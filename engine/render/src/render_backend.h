#pragma once
// The drawing back end: a frame's draw list drawn into a window or an offscreen surface.
// Where the frame's pixels are in memory (offscreen, or a window on the plain window surface
// where the only OpenGL is a software rasteriser) our own pixel loops draw fills, 1:1 and scaled
// copies and SDL's software renderer draws only what is rotated, flipped or made of triangles; a window
// on a graphics card is drawn by SDL's accelerated renderer. Internal to the engine (SDL never
// reaches public headers).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "damage.h"
#include "draw_list.h"
#include "picture.h"
#include "pixel_ops.h"
#include "vrinko/core/math.h"
#include "vrinko/platform/window.h"

namespace vrinko {

class RenderBackend {
 public:
  // An offscreen software surface of the given size (no display needed).
  static std::unique_ptr<RenderBackend> createOffscreen(Vec2i size, std::string& error);
  // A resizable window, scaled down to fit the display when it is smaller than the size.
  static std::unique_ptr<RenderBackend> createWindow(Vec2i size, const std::string& title, bool vsync,
                                                     std::string& error, const WindowPlacement* remembered = nullptr);
  ~RenderBackend();
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;

  // The window drawn into (window mode), or nullptr offscreen.
  Window* window() const { return window_.get(); }
  bool windowed() const { return window_ != nullptr; }
  // The stage's drawing area, which everything is laid out in and drawn to (its own coordinates,
  // origin at its top left). It is the whole output, except on outputs narrower than
  // kNarrowestAspect (portrait windows): there the landscape stage keeps that shape, centred,
  // with black bars above and below, rather than losing its sides.
  Vec2i size() const {
    const SDL_Rect v = viewport();
    return {v.w, v.h};
  }
  SDL_Rect viewport() const;
  // The whole output in pixels (the window's drawable size, or the surface).
  Vec2i outputSize() const;
  static constexpr float kNarrowestAspect = 4.0f / 3.0f;
  // Asks the window for this size (offscreen surfaces are made anew by the renderer instead).
  bool resizeWindow(Vec2i size);
  // Settings a new back end takes over from this one.
  bool partialRedraw() const { return partialRedraw_; }
  int drawThreads() const { return drawThreads_; }
  long bandPixels() const { return bandPixels_; }
  // True when our own pixel loops draw the frame (offscreen, or a window without a graphics card).
  bool ownPixels() const { return ownPixels_; }
  // The name of the path frames are drawn with, for logs and benchmarks.
  std::string pathName() const;

  // SDL's own blitters for everything, as before our drawing path existed (comparisons).
  void setSdlBlits(bool on) { sdlBlits_ = on; }
  bool sdlBlits() const { return sdlBlits_; }
  // Off: pictures drawn at another size than their raster's (a size on the move, drawn for a few
  // frames from a close raster) go to SDL's software renderer, as they did before our scaled
  // copy (captures, so that screenshots keep their pixels; comparisons).
  void setOwnScaling(bool on) { ownScaling_ = on; }
  bool ownScaling() const { return ownScaling_; }

  // Starts collecting a frame's draw list.
  void beginFrame(Color clear);
  // Screen-space clip rectangle (pixels, top left), or none.
  void setClip(const std::optional<SDL_Rect>& clip);
  // A textured quad: the src part of the picture drawn into dst rotated by angle degrees
  // clockwise about dst's centre, tinted (colour and alpha modulation).
  void drawTexture(const std::shared_ptr<render::Picture>& picture, const SDL_Rect& src, const SDL_FRect& dst,
                   double angle, SDL_RendererFlip flip, Color tint);
  void drawGeometry(const std::shared_ptr<render::Picture>& picture, std::vector<SDL_Vertex> vertices);
  // The pictures of the list collected so far (each once).
  std::vector<render::Picture*> picturesInFrame() const;
  // Draws the collected list; a window's frame equal to the one on screen is not drawn again
  // unless `force`. Where our own loops draw, only the parts that changed since the last frame
  // are drawn again (all of it when forced). True when it drew.
  bool endFrame(bool force);
  // Off: every frame is drawn whole (comparisons).
  void setPartialRedraw(bool on) { partialRedraw_ = on; }
  // A band is worth a thread from about a million pixels (a 1080p frame makes two, 4K four).
  static constexpr long kBandPixels = 1L << 20;
  // Large parts of a frame drawn only by our loops are drawn in bands on up to this many threads.
  void setDrawThreads(int n, long minBandPixels = kBandPixels) {
    drawThreads_ = std::max(1, n);
    bandPixels_ = std::max(1L, minBandPixels);
  }
  static int defaultDrawThreads();
  // Pixels drawn again in the last frame (the whole frame when it was drawn whole).
  long lastRedrawnPixels() const { return redrawnPixels_; }
  void present();

  // The pixels of the frame drawn last, as an ARGB8888 surface (caller frees).
  SDL_Surface* capture();
  int drawCalls() const { return drawCalls_; }
  // Frames whose draw list equalled the one on screen (not drawn again).
  std::uint64_t framesUnchanged() const { return unchanged_; }

 private:
  RenderBackend() = default;
  bool finishSetup(std::string& error);
  bool useSoftwareWindow(SDL_Window* window, std::string& error);
  SDL_Texture* sdlTexture(render::Picture& picture);
  render::PixelTarget target();
  void flushSdl();
  void applySdlClip();
  void draw(const render::DrawCommand& c, const render::PixelTarget& t, const render::PixelBox& region);
  void clearRegion(const render::PixelTarget& t, const render::PixelBox& region);
  // Draws the region's commands from `first` to before `last` (the clip in force there:
  // `clipAtFirst`) in bands on several threads, the region cleared first if `clearFirst` (a
  // region drawn again whole) or not (draws added over the pixels there). False (nothing drawn)
  // when the region is too small for bands or SDL's renderer draws one of them.
  bool drawInBands(const render::PixelTarget& t, const render::PixelBox& region,
                   const std::vector<render::PixelBox>& boxes, std::size_t first = 0,
                   std::size_t last = static_cast<std::size_t>(-1), std::optional<SDL_Rect> clipAtFirst = std::nullopt,
                   bool clearFirst = true);
  // When this frame is the one on screen with draws added on top (a popup and its dim opening):
  // the added draws [first, last) go over the pixels already there, within `around`; the boxes
  // of the few draws below that changed too are drawn again whole afterwards.
  struct OnTop {
    std::size_t first = 0, last = 0;
    render::PixelBox around;
    std::vector<render::PixelBox> changedBelow;
  };
  std::optional<OnTop> addedOnTop(const std::vector<render::PixelBox>& boxes) const;
  void drawAddedOnTop(const render::PixelTarget& t, const std::vector<render::PixelBox>& boxes, const OnTop& onTop);
  static render::PixelBox boxAround(const std::vector<render::PixelBox>& boxes, std::size_t first, std::size_t last);
  // Draws the region again whole: cleared (unless opaque draws cover it), then every command.
  void drawRegion(const render::PixelTarget& t, const render::PixelBox& region,
                  const std::vector<render::PixelBox>& boxes);
  // Draws the commands [first, last) that touch the region, following their clips (clip_).
  void drawCommands(const render::PixelTarget& t, const render::PixelBox& region,
                    const std::vector<render::PixelBox>& boxes, std::size_t first, std::size_t last);
  int drawThreads_ = defaultDrawThreads();
  long bandPixels_ = kBandPixels;
  void drawWithSdl(const render::DrawCommand& c);
  void waitForDisplay();

  std::unique_ptr<Window> window_;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  // This frame's viewport origin: every draw of the frame is moved by it.
  float originX_ = 0, originY_ = 0;
  std::shared_ptr<render::Picture> letterboxFill_;  // the stage's clear colour inside the bars
  std::optional<SDL_Rect> letterbox_;                // this frame's stage area, when letterboxed
  SDL_Renderer* renderer_ = nullptr;
  bool ownPixels_ = false;
  bool softwareWindow_ = false;
  bool sdlBlits_ = false;
  bool ownScaling_ = true;
  render::DrawList list_, shown_;
  std::vector<render::PixelBox> shownBoxes_;
  const std::uint32_t* shownPixels_ = nullptr;  // the target the shown frame is in
  bool shownValid_ = false;
  bool partialRedraw_ = true;
  std::vector<render::PixelBox> redrawn_;  // this frame's redrawn boxes (window: what to update)
  bool redrawnAll_ = true;
  long redrawnPixels_ = 0;
  render::PixelBox sdlClipBox_{};
  std::optional<SDL_Rect> clip_;
  bool sdlClipStale_ = true;
  bool sdlPending_ = false;  // SDL has drawn since the last flush
  int drawCalls_ = 0;
  std::uint64_t unchanged_ = 0;
  std::chrono::steady_clock::duration displayPeriod_{};
  std::chrono::steady_clock::time_point nextVblank_{};
};

// The platform, SDL_image and SDL_ttf are started once per process and stay up.
bool ensureSdlStarted(bool video, std::string& error);

}  // namespace vrinko
