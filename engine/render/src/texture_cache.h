#pragma once
// Textures made from sprites and texts, kept while they are drawn. SVG sprites are rasterised at
// the size they are drawn: exactly, once a size has been drawn on a few frames (so the picture is
// copied 1:1, which the software renderer does fast), and rounded up to a quarter-octave step
// while the size keeps changing (a sprite scaled by a tween does not rasterise anew every frame).
// Entries not used for a while are dropped.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "vrinko/core/math.h"
#include "vrinko/render/draw_context.h"
#include "vrinko/render/sprite.h"

namespace vrinko {

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  SDL_Rect src{};  // the sprite's rectangle inside the texture
};

struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  // The end of the last line (pixels from the texture's top left), for a caret.
  int endX = 0, endY = 0, lineHeight = 0;
};

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for drawing the sprite about drawSize pixels large (Solid sprites: none).
  SpriteTexture sprite(const Sprite& sprite, Vec2 drawSize);
  const TextTexture& text(const std::string& text, const TextStyle& style);
  // Measures without making a texture.
  Vec2i measureText(const std::string& text, const TextStyle& style);
  TTF_Font* font(const std::string& family, bool bold, int pixelSize);

  // Drops what was not used in the last `frames` frames.
  void endFrame(int keepFrames = 180);
  std::size_t size() const { return sprites_.size() + texts_.size(); }
  int rasterisations() const { return rasterisations_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
  };
  SDL_Texture* rasteriseSvg(const Sprite& s, int w, int h);
  SDL_Texture* cached(const Sprite& s, int tw, int th);
  TextTexture renderText(const std::string& text, const TextStyle& style, bool makeTexture);

  SDL_Renderer* renderer_;
  std::uint64_t frame_ = 0;
  int rasterisations_ = 0;
  std::map<std::tuple<std::string, int, int>, Entry> sprites_;
  // How often each exact drawn size was asked for: a size seen on a few frames gets a picture of
  // exactly that size (drawn 1:1, the fast path); a size that keeps changing uses the stepped one.
  struct Seen {
    int frames = 0;
    std::uint64_t last = 0;
  };
  std::map<std::tuple<std::string, int, int>, Seen> seen_;
  struct TextEntry {
    TextTexture tex;
    std::uint64_t lastUsed = 0;
  };
  std::unordered_map<std::string, TextEntry> texts_;
  std::map<std::tuple<std::string, bool, int>, TTF_Font*> fonts_;
};

}  // namespace vrinko
