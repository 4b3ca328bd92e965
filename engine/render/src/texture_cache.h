#pragma once
// Pictures made from sprites and texts, kept while they are drawn. SVG sprites are rasterised
// once, at exactly the size they are drawn (so they are copied 1:1, which our drawing path does
// fast); a sprite much larger than the screen is rasterised only where it is visible. A sprite
// whose drawn size is on the move (a pulse, a tween) is drawn scaled from a raster it already has
// at a size close by, its exact size rasterised in the background once that size has held for a
// couple of frames; when none is close, at a size rounded up to a quarter-octave step, made in
// the background while a raster within an octave stands in. SVGs are rasterised on worker
// threads (raster_pool.h); the frame that draws a picture finishes it first. Entries not used for
// a while are dropped.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "picture.h"
#include "pixel_ops.h"
#include "raster_pool.h"
#include "raster_store.h"
#include "vrinko/core/math.h"
#include "vrinko/render/draw_context.h"
#include "vrinko/render/sprite.h"

namespace vrinko {

struct SpriteTexture {
  std::shared_ptr<render::Picture> picture;
  SDL_Rect src{};  // the sprite's rectangle inside the picture
};

struct TextTexture {
  std::shared_ptr<render::Picture> picture;
  int width = 0, height = 0;
  // The end of the last line (pixels from the picture's top left), for a caret.
  int endX = 0, endY = 0, lineHeight = 0;
};

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The picture for drawing the sprite about drawSize pixels large (Solid sprites: none). It may
  // still be rasterising: finish() makes the pictures of a frame ready before they are drawn.
  SpriteTexture sprite(const Sprite& sprite, Vec2 drawSize);
  // Starts rasterising the sprite at exactly drawSize in the background, to be kept for as long
  // as the keeper lives even when not drawn (a performer's poses, asked for when it is placed and
  // shown some loops later). False when there is nothing to rasterise.
  // `soon`: a frame a moment away shows it (it goes before other pictures asked for ahead).
  bool prepare(const Sprite& sprite, Vec2 drawSize, const std::weak_ptr<const void>& keeper, bool soon = false);
  // Makes the pictures ready (rasterising what has not been, waiting for what is being).
  void finish(const std::vector<render::Picture*>& pictures) { pool_->finish(pictures); }
  // On: every sprite gets its exact size at once (a screenshot shows what a still frame shows).
  void setExactSizes(bool on) { exactSizes_ = on; }
  // Rasters kept on disk between runs (none: every picture is rasterised).
  void setRasterStore(std::shared_ptr<const render::RasterStore> store);
  // A new set of workers; pictures the old ones had not started are made when finished.
  void setRasterWorkers(int n) {
    pool_.reset();
    pool_ = std::make_unique<render::RasterPool>(std::max(0, n));
  }
  // The part `visible` (pixels, relative to the sprite's top left) of the sprite rasterised at
  // exactly `size` pixels: a picture of the visible part only. None for sprites that are not
  // whole SVG pictures.
  SpriteTexture spritePart(const Sprite& sprite, Vec2i size, const render::PixelBox& visible, bool urgent = true);
  // What a frame draws while the tiles of a sprite larger than the screen are still on their way
  // (a window's first frame): the part `visible` at exactly `size`, rasterised in bands on every
  // thread at once. Within a unit per channel of the tiles (a gradient is sampled from another
  // origin), it is never kept on disk nor drawn by a capture. One a sprite and size: none when
  // asked for another part (a sprite on the move waits for its tiles instead).
  SpriteTexture standIn(const Sprite& sprite, Vec2i size, const render::PixelBox& visible);
  // True when every one of the parts has its raster ready (none is made).
  bool partsReady(const Sprite& sprite, Vec2i size, const std::vector<render::PixelBox>& parts) const;
  // True when every one of the parts is kept on disk from an earlier run (read back, not made).
  bool partsKept(const Sprite& sprite, Vec2i size, const std::vector<render::PixelBox>& parts) const;
  // Drops the sprite's stand-in once its tiles are drawn.
  void dropStandIn(const Sprite& sprite, Vec2i size);
  // False when nothing is made in the background (no workers): what is asked for there is made by
  // the frame that draws it.
  bool background() const { return pool_->workers() > 0; }
  // Captures draw every sprite at its exact size, and from its own rasters.
  bool exactSizes() const { return exactSizes_; }
  const TextTexture& text(const std::string& text, const TextStyle& style);
  // The same, kept for as long as the keeper lives even when not drawn (a hidden popup's texts).
  const TextTexture& prepareText(const std::string& text, const TextStyle& style,
                                 const std::weak_ptr<const void>& keeper);
  // Measures without making a picture.
  Vec2i measureText(const std::string& text, const TextStyle& style);
  TTF_Font* font(const std::string& family, bool bold, int pixelSize);
  // The white picture flat colours are drawn with.
  const std::shared_ptr<render::Picture>& white() const { return white_; }

  // Drops what was not used in the last `frames` frames.
  void endFrame(int keepFrames = 180);
  std::size_t size() const { return sprites_.size() + texts_.size(); }
  int rasterisations() const { return rasterisations_; }
  // Of those, the ones asked for by the frame that draws them (made while it waits), not ahead of
  // being shown in the background.
  int urgentRasterisations() const { return urgentRasterisations_; }
  // Entries a live keeper holds.
  int keptEntries() const;

 private:
  using Key = std::tuple<std::string, int, int, int, int, int, int>;  // file, size, visible part
  struct Entry {
    std::shared_ptr<render::Picture> picture;
    std::uint64_t lastUsed = 0;
    std::vector<std::weak_ptr<const void>> keepers;
  };
  using Priority = render::RasterPool::Priority;
  std::shared_ptr<render::Picture> rasteriseSvg(const Sprite& s, Vec2i size, const render::PixelBox& part,
                                                Priority priority);
  // A picture of the screen's size or more (a menu's background) met for the first time is
  // drawn from a stand-in made in bands on every thread at once while it is rasterised whole in
  // the background, as the tiles of a sprite larger than the screen are (none for captures, nor
  // without workers, for flat pictures or for pictures kept on disk).
  SpriteTexture bigStandIn(const Sprite& s, Vec2i size);
  static void addKeeper(std::vector<std::weak_ptr<const void>>& keepers, const std::weak_ptr<const void>& keeper);
  // The picture of a flat SVG (one colour from edge to edge), made without rasterising; null for
  // any other picture.
  std::shared_ptr<render::Picture> flatPicture(const Sprite& s, const render::PixelBox& part);
  std::shared_ptr<render::Picture> cached(const Sprite& s, Vec2i size, const render::PixelBox& part,
                                          const std::weak_ptr<const void>& keeper = {},
                                          Priority priority = Priority::Urgent);
  // The raster size for drawing s at dw x dh pixels: exact, a close one in hand, or rounded up.
  Vec2i rasterSize(const Sprite& s, int dw, int dh);
  // The closest ready raster of the whole picture that may be scaled up to `mostUp` times or
  // down to 1 / `mostDown` of its size to draw it at w x h.
  std::optional<Vec2i> closeRaster(const std::string& file, int w, int h, double mostUp, double mostDown) const;
  // Notes that the picture is asked for at w x h this frame: whether that size has held for a
  // while, and whether the picture has been asked for many new sizes lately.
  struct SizeSeen {
    bool settled = false, changingOften = false;
  };
  SizeSeen noteSize(const std::string& file, int w, int h);
  TextTexture renderText(const std::string& text, const TextStyle& style, bool makePicture);
  // Characters the interface font lacks (emoji in a name the player typed) are drawn, glyph by
  // glyph, with the first fallback font that has them. fixedSize: a colour font of one size.
  TTF_Font* fallbackFor(TTF_Font* main, char32_t cp, bool bold, int pixelSize, bool& fixedSize);
  struct FontSpan {
    std::string text;
    TTF_Font* font;
    bool fixedSize;
  };
  // A word in runs of one font each.
  void splitByFont(const std::string& token, TTF_Font* main, bool bold, int pixelSize, std::vector<FontSpan>& out);

  std::uint64_t frame_ = 0;
  int rasterisations_ = 0;
  int urgentRasterisations_ = 0;
  bool exactSizes_ = false;
  std::shared_ptr<render::Picture> white_;
  std::unique_ptr<render::RasterPool> pool_;
  std::shared_ptr<const render::RasterStore> store_;
  std::map<Key, Entry> sprites_;
  std::unordered_map<std::string, std::optional<std::uint32_t>> flatSvgs_;  // by file: its colour if flat
  // Since when each exact drawn size has been asked for on every frame, and how many new sizes
  // each picture was asked for lately: a picture asked for a new size on many recent frames is
  // being scaled by a tween.
  struct Seen {
    std::uint64_t since = 0;
    std::uint64_t last = 0;
  };
  std::map<std::tuple<std::string, int, int>, Seen> seen_;
  struct NewSizes {
    std::uint64_t since = 0;
    int count = 0;
  };
  std::unordered_map<std::string, NewSizes> newSizes_;
  struct StandIn {
    render::PixelBox part;
    std::shared_ptr<render::Picture> picture;
    std::uint64_t lastUsed = 0;
  };
  std::map<std::tuple<std::string, int, int>, StandIn> standIns_;  // by file and size
  struct TextEntry {
    TextTexture tex;
    std::uint64_t lastUsed = 0;
    std::vector<std::weak_ptr<const void>> keepers;
  };
  std::unordered_map<std::string, TextEntry> texts_;
  std::map<std::tuple<std::string, bool, int>, TTF_Font*> fonts_;
  std::unordered_map<std::string, bool> fallbackFiles_;  // by file: whether it is on this machine
};

// A surface's pixels as a premultiplied picture.
std::shared_ptr<render::Picture> pictureFromSurface(SDL_Surface* surface);

}  // namespace vrinko
