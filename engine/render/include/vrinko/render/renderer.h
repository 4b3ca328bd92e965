#pragma once
// The renderer service: draws the world's sprites and canvases once a frame (Phase::Render),
// into a window or into an offscreen surface, and takes screenshots.
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/platform/window.h"
#include "vrinko/render/draw_context.h"

namespace vrinko {

class Camera;
class Object;
class World;

class RenderBackend;
class Sprite;
class SpriteRenderer;
class TextureCache;

struct RenderOptions {
  // true: a resizable window titled "Vrinko" (scaled down to fit the display when the display is
  // smaller); false: an offscreen software surface (no display needed).
  bool windowed = false;
  Vec2i size{1920, 1080};
  std::string title = "Vrinko";
  bool vsync = false;
  bool fullscreen = false;
  // Window mode: where the window stood last time (size, position, full screen), if known.
  std::optional<WindowPlacement> placement = std::nullopt;
  // Where rasters are kept between runs (Renderer::setRasterCache); empty: not kept.
  std::string rasterCacheDir = std::string();
};

class Renderer {
 public:
  // Installs the renderer as the world's service with its frame system (Phase::Render); nullptr
  // (and a log line) when no renderer could be made. Window events feed the Input service when
  // one is installed.
  static Renderer* install(World& world, const RenderOptions& options = {});

  Renderer(World& world, std::unique_ptr<RenderBackend> backend);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws one frame now (the Render phase calls this; window mode presents it).
  void renderFrame();
  // Writes the last frame drawn to a PNG file; false (and a log line) when it cannot.
  bool screenshot(const std::string& pngPath);
  // The frame as 0xAARRGGBB pixels, row by row from the top (tests).
  std::vector<std::uint32_t> readPixels();

  Vec2i screenSize() const;
  bool windowed() const;
  // Where the object is on screen (pixels, origin top left): its RectTransform for UI, its sprite
  // for a sprite renderer, its collider otherwise; an empty rectangle when it has none.
  Rect screenRectOf(const Object& obj) const;
  std::optional<Rect> findScreenRect(const Object& obj) const;

  // Window mode: reads the platform's events, feeding pointer, touch, wheel, key and text input
  // to the Input service; F11 and Alt+Enter toggle full screen. Offscreen: nothing to read.
  WindowEvents pollWindowEvents();
  // A new screen size: the window is asked for it, an offscreen surface is made anew (headless
  // sessions that change shape). False, with the reason, when it cannot.
  bool resize(Vec2i size, std::string& error);
  void setFullscreen(bool on);
  bool fullscreen() const;
  // Window mode: where the window stands now (to open there next time); nothing offscreen.
  std::optional<WindowPlacement> windowPlacement() const;

  // Rasterises `pose` at the size it will have when shown on `on` as things stand (its
  // transform, the main camera), so the frame that first shows it finds it ready. The picture
  // is kept while `keepWhile` lives. False when nothing was made: no camera, a flat-colour
  // sprite, or a sprite larger than the screen (drawn in tiles, as it becomes visible). `soon`:
  // a frame a moment away shows it (a drop in progress), so it is made before the pictures asked
  // for further ahead.
  bool prepare(const SpriteRenderer& on, const Sprite& pose, const std::weak_ptr<const void>& keepWhile = {},
               bool soon = false);
  // The same for a picture that will be drawn drawnSize pixels large (an interface image).
  bool prepare(const Sprite& pose, Vec2 drawnSize, const std::weak_ptr<const void>& keepWhile = {},
               bool soon = false);
  // Rasterises in the background the pictures an interface object and the objects under it would
  // draw if it were shown now (a popup still hidden: the object itself even while inactive, its
  // active children, laid out as they would be once shown), and lays out their texts, so the
  // frame that opens it waits for none of them. They are kept while `keepWhile` lives (asked for
  // again after the screen changes size, they are made at the new sizes). The number of
  // pictures and texts asked for (those already made included).
  int prepareInterface(Object& root, const std::weak_ptr<const void>& keepWhile);

  // Frames drawn so far, and draw calls of the last frame (tests, benchmarks).
  std::uint64_t framesDrawn() const { return frames_; }
  // Offscreen only: skip drawing frames nobody looks at, and draw when a screenshot or a pixel
  // read asks for the picture. Headless sessions use it so they run far faster than real time.
  void setDrawOnDemand(bool on) { drawOnDemand_ = on; }
  bool drawOnDemand() const { return drawOnDemand_; }
  int lastDrawCount() const { return lastDrawCount_; }
  // Pictures rasterised so far (a steady scene rasterises none).
  int rasterisations() const;
  // Of those, the ones asked for by the frame that draws them (made while it waits); the others
  // are made in the background, ahead of being shown or while a close raster stands in.
  int urgentRasterisations() const;
  // Pictures kept now because something asked for them ahead and still lives (see prepare).
  int keptPictures() const;
  // Window frames not drawn again because they equalled the frame on screen.
  std::uint64_t framesUnchanged() const;
  // Draws everything with SDL's own software blitters, as frames were drawn before our pixel
  // loops (comparisons; VRINKO_SDL_BLITS=1 sets it at install).
  void setSdlBlits(bool on);
  bool sdlBlits() const;
  // Off: a picture drawn for a few frames from a raster of a close size (its size on the move)
  // is scaled by SDL's software renderer, as before our own scaled copy (comparisons;
  // VRINKO_SDL_SCALING=1 turns it off at install). Captures always draw such pictures through
  // SDL, so screenshots keep their pixels.
  void setOwnScaling(bool on);
  // Off: every frame is drawn whole instead of only where it changed (comparisons;
  // VRINKO_FULL_REDRAW=1 turns it off at install). Pixels drawn in the last frame.
  void setPartialRedraw(bool on);
  // Threads a large frame is drawn on, in bands of at least minBandPixels (0: the default, about
  // a million); VRINKO_DRAW_THREADS=N sets the number at install.
  void setDrawThreads(int n, long minBandPixels = 0);
  long lastRedrawnPixels() const;
  // Worker threads pictures are rasterised on besides the drawing thread (0: all of them in the
  // frame that draws them); VRINKO_RASTER_THREADS=N sets the number at install.
  void setRasterThreads(int n);
  // Keeps rasters in `folder` between runs, so later starts read what earlier ones rasterised
  // (empty: none kept). Windowed sessions keep them in the data folder's cache/rasters.
  void setRasterCache(const std::string& folder);
  // How frames are drawn: "own pixels", "own pixels, window surface", "accelerated", "SDL blitters".
  std::string drawPath() const;

  // A text's laid-out size in pixels.
  Vec2i measureText(const std::string& text, const TextStyle& style);

 private:
  // True when it drew (a window's unchanged frame is skipped unless forced).
  bool drawScene(bool force);
  World& world_;
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<TextureCache> textures_;
  std::string rasterCacheDir_;
  std::uint64_t frames_ = 0;
  bool drawOnDemand_ = false;
  bool ownScaling_ = true;
  void drawForCapture();
  int lastDrawCount_ = 0;
  // The main camera as findScreenRect last found it, for the frame and scene it was found in.
  Camera* mainCameraForRects() const;
  mutable Handle<Camera> rectCamera_;
  mutable std::uint64_t rectCameraFrame_ = 0;
  mutable const void* rectCameraScene_ = nullptr;
};

}  // namespace vrinko
