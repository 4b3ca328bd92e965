#pragma once
// Pictures made from sprites and texts, kept while they are drawn. SVG sprites are rasterised
// once, at exactly the size they are drawn (so they are copied 1:1, which our drawing path does
// fast); a sprite much larger than the screen is rasterised only where it is visible. Only a
// sprite whose drawn size keeps changing (scaled by a tween) is rasterised at a size rounded up
// to a quarter-octave step and scaled down when drawn, until its size holds for a few frames.
// Entries not used for a while are dropped.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "picture.h"
#include "pixel_ops.h"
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

  // The picture for drawing the sprite about drawSize pixels large (Solid sprites: none).
  SpriteTexture sprite(const Sprite& sprite, Vec2 drawSize);
  // The part `visible` (pixels, relative to the sprite's top left) of the sprite rasterised at
  // exactly `size` pixels: a picture of the visible part only. None for sprites that are not
  // whole SVG pictures.
  SpriteTexture spritePart(const Sprite& sprite, Vec2i size, const render::PixelBox& visible);
  const TextTexture& text(const std::string& text, const TextStyle& style);
  // Measures without making a picture.
  Vec2i measureText(const std::string& text, const TextStyle& style);
  TTF_Font* font(const std::string& family, bool bold, int pixelSize);
  // The white picture flat colours are drawn with.
  const std::shared_ptr<render::Picture>& white() const { return white_; }

  // Drops what was not used in the last `frames` frames.
  void endFrame(int keepFrames = 180);
  std::size_t size() const { return sprites_.size() + texts_.size(); }
  int rasterisations() const { return rasterisations_; }

 private:
  using Key = std::tuple<std::string, int, int, int, int, int, int>;  // file, size, visible part
  struct Entry {
    std::shared_ptr<render::Picture> picture;
    std::uint64_t lastUsed = 0;
  };
  std::shared_ptr<render::Picture> rasteriseSvg(const Sprite& s, Vec2i size, const render::PixelBox& part);
  std::shared_ptr<render::Picture> cached(const Sprite& s, Vec2i size, const render::PixelBox& part);
  bool sizeKeepsChanging(const Sprite& s, int w, int h);
  TextTexture renderText(const std::string& text, const TextStyle& style, bool makePicture);

  std::uint64_t frame_ = 0;
  int rasterisations_ = 0;
  std::shared_ptr<render::Picture> white_;
  std::map<Key, Entry> sprites_;
  // How often each exact drawn size was asked for, and how many new sizes each picture was asked
  // for lately: a picture asked for a new size on many recent frames is being scaled by a tween.
  struct Seen {
    int frames = 0;
    std::uint64_t last = 0;
  };
  std::map<std::tuple<std::string, int, int>, Seen> seen_;
  struct NewSizes {
    std::uint64_t since = 0;
    int count = 0;
  };
  std::unordered_map<std::string, NewSizes> newSizes_;
  struct TextEntry {
    TextTexture tex;
    std::uint64_t lastUsed = 0;
  };
  std::unordered_map<std::string, TextEntry> texts_;
  std::map<std::tuple<std::string, bool, int>, TTF_Font*> fonts_;
};

// A surface's pixels as a premultiplied picture.
std::shared_ptr<render::Picture> pictureFromSurface(SDL_Surface* surface);

}  // namespace vrinko
