#include "texture_cache.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "rich_text.h"
#include "vrinko/core/log.h"

namespace vrinko {

using render::Picture;
using render::PixelBox;

namespace {
constexpr int kMaxTexture = 4096;
constexpr int kWhiteSize = 32;
// A picture asked for this many new sizes within kChangeWindow frames is being scaled by a tween.
constexpr int kChangingSizes = 3;
constexpr std::uint64_t kChangeWindow = 30;

// Rounds a scale up to the next quarter octave.
double quantiseScale(double s) {
  if (s <= 0) return 0;
  return std::exp2(std::ceil(std::log2(s) * 4.0 - 1e-6) / 4.0);
}

std::string fontFile(const std::string& family, bool bold) {
  namespace fs = std::filesystem;
  if (family.size() > 4 && family.substr(family.size() - 4) == ".ttf" && fs::exists(family)) return family;
  const char* style = bold ? "Bold" : "Regular";
  const std::string candidates[] = {
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-" + std::string(style) + ".ttf",
      "/usr/share/fonts/truetype/quicksand/Quicksand-" + std::string(style) + ".ttf",
      bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  for (const auto& c : candidates)
    if (fs::exists(c)) return c;
  return candidates[2];
}
}  // namespace

std::shared_ptr<Picture> pictureFromSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return nullptr;
  auto p = std::make_shared<Picture>();
  p->width = argb->w;
  p->height = argb->h;
  p->pixels.resize(static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height));
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * argb->pitch);
    std::uint32_t* out = p->pixels.data() + static_cast<std::ptrdiff_t>(y) * p->width;
    for (int x = 0; x < argb->w; ++x) {
      const std::uint32_t c = row[x];
      out[x] = render::premultiplied(static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24));
    }
  }
  SDL_FreeSurface(argb);
  p->analyse();
  return p;
}

TextureCache::TextureCache() : white_(std::make_shared<Picture>()) {
  white_->width = white_->height = kWhiteSize;
  white_->pixels.assign(static_cast<std::size_t>(kWhiteSize * kWhiteSize), 0xFFFFFFFFu);
  white_->white = true;
}

TextureCache::~TextureCache() {
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

std::shared_ptr<Picture> TextureCache::rasteriseSvg(const Sprite& s, Vec2i size, const PixelBox& part) {
  auto* handle = static_cast<RsvgHandle*>(s.decoded.get());
  auto pic = std::make_shared<Picture>();
  pic->width = part.w;
  pic->height = part.h;
  pic->pixels.assign(static_cast<std::size_t>(part.w) * static_cast<std::size_t>(part.h), 0u);
  // cairo draws premultiplied ARGB32 straight into the picture's pixels.
  cairo_surface_t* cs = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pic->pixels.data()),
                                                            CAIRO_FORMAT_ARGB32, part.w, part.h, part.w * 4);
  cairo_t* cr = cairo_create(cs);
  cairo_translate(cr, -part.x, -part.y);
  // Scaled on each axis, so a stretched sprite is rasterised stretched.
  cairo_scale(cr, size.x / static_cast<double>(s.textureSize.x), size.y / static_cast<double>(s.textureSize.y));
  RsvgRectangle viewport{0, 0, static_cast<double>(s.textureSize.x), static_cast<double>(s.textureSize.y)};
  GError* err = nullptr;
  if (!rsvg_handle_render_document(handle, cr, &viewport, &err)) {
    Log::error("Cannot draw the picture " + s.file.string() + ": " + (err ? err->message : "unknown error"));
    if (err) g_error_free(err);
  }
  cairo_destroy(cr);
  cairo_surface_flush(cs);
  cairo_surface_destroy(cs);
  pic->analyse();
  ++rasterisations_;
  return pic;
}

std::shared_ptr<Picture> TextureCache::cached(const Sprite& s, Vec2i size, const PixelBox& part) {
  const Key key{s.file.string(), size.x, size.y, part.x, part.y, part.w, part.h};
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    std::shared_ptr<Picture> pic;
    if (s.source == Sprite::Source::Svg) pic = rasteriseSvg(s, size, part);
    else pic = pictureFromSurface(static_cast<SDL_Surface*>(s.decoded.get()));
    if (!pic) return nullptr;
    it = sprites_.emplace(key, Entry{std::move(pic), frame_}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.picture;
}

bool TextureCache::sizeKeepsChanging(const Sprite& s, int w, int h) {
  Seen& seen = seen_[std::make_tuple(s.file.string(), w, h)];
  const bool isNew = seen.frames == 0;
  if (seen.last != frame_ || isNew) { ++seen.frames; seen.last = frame_; }
  NewSizes& changes = newSizes_[s.file.string()];
  if (frame_ - changes.since > kChangeWindow) changes = {frame_, 0};
  if (isNew) ++changes.count;
  // A size that holds for a few frames gets its exact picture even while others change.
  return changes.count > kChangingSizes && seen.frames < 3;
}

SpriteTexture TextureCache::sprite(const Sprite& s, Vec2 drawSize) {
  if (s.source == Sprite::Source::Solid || !s.decoded || s.rect.width <= 0 || s.rect.height <= 0) return {};
  int tw = static_cast<int>(s.textureSize.x), th = static_cast<int>(s.textureSize.y);
  if (s.source == Sprite::Source::Svg) {
    const int dw = std::max(1, static_cast<int>(std::lround(std::abs(drawSize.x))));
    const int dh = std::max(1, static_cast<int>(std::lround(std::abs(drawSize.y))));
    double sx = dw / static_cast<double>(s.rect.width), sy = dh / static_cast<double>(s.rect.height);
    if (sizeKeepsChanging(s, dw, dh)) sx = sy = quantiseScale(std::max(sx, sy));
    const double maxDim = std::max(s.textureSize.x * sx, s.textureSize.y * sy);
    if (maxDim > kMaxTexture) { sx *= kMaxTexture / maxDim; sy *= kMaxTexture / maxDim; }
    tw = std::max(1, static_cast<int>(std::lround(s.textureSize.x * sx)));
    th = std::max(1, static_cast<int>(std::lround(s.textureSize.y * sy)));
  }
  std::shared_ptr<Picture> pic = cached(s, {tw, th}, {0, 0, tw, th});
  if (!pic) return {};
  const double kx = tw / static_cast<double>(s.textureSize.x), ky = th / static_cast<double>(s.textureSize.y);
  SDL_Rect src{static_cast<int>(std::lround(s.rect.x * kx)), static_cast<int>(std::lround(s.rect.y * ky)),
               std::max(1, static_cast<int>(std::lround(s.rect.width * kx))),
               std::max(1, static_cast<int>(std::lround(s.rect.height * ky)))};
  return {std::move(pic), src};
}

SpriteTexture TextureCache::spritePart(const Sprite& s, Vec2i size, const PixelBox& visible) {
  const bool whole = s.rect.x == 0 && s.rect.y == 0 && s.rect.width == s.textureSize.x && s.rect.height == s.textureSize.y;
  if (s.source != Sprite::Source::Svg || !s.decoded || !whole || visible.empty()) return {};
  std::shared_ptr<Picture> pic = cached(s, size, visible);
  if (!pic) return {};
  return {std::move(pic), SDL_Rect{0, 0, visible.w, visible.h}};
}

TTF_Font* TextureCache::font(const std::string& family, bool bold, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 1000);
  const auto key = std::make_tuple(family, bold, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontFile(family, bold).c_str(), pixelSize);
  if (!f) Log::error(std::string("Cannot open the font: ") + TTF_GetError());
  fonts_[key] = f;
  return f;
}

namespace {
struct Piece {
  std::string text;
  TTF_Font* font;
  SDL_Color color;
  int width;
};
struct Line {
  std::vector<Piece> pieces;
  int width = 0;
};

int widthOf(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (f && !s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}

// Splits a run into words, spaces and line breaks (each kept whole).
std::vector<std::string> tokens(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  auto kind = [](char c) { return c == '\n' ? 2 : (c == ' ' ? 1 : 0); };
  for (char c : s) {
    if (!cur.empty() && (kind(c) != kind(cur.back()) || c == '\n')) { out.push_back(cur); cur.clear(); }
    cur += c;
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}
}  // namespace

TextTexture TextureCache::renderText(const std::string& text, const TextStyle& st, bool makePicture) {
  TextTexture out;
  TTF_Font* regular = font(st.font, st.bold, st.pixelSize);
  if (!regular) return out;
  const int lineHeight = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(regular) * st.lineSpacing)));
  auto toSdl = [](Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), 255};
  };
  std::vector<Line> lines(1);
  for (const render::TextRun& run : render::parseRichText(text, st.richText, st.bold)) {
    TTF_Font* f = run.bold ? font(st.font, true, st.pixelSize) : regular;
    const SDL_Color col = toSdl(run.color.value_or(st.color));
    for (const std::string& tok : tokens(run.text)) {
      if (tok == "\n") { lines.emplace_back(); continue; }
      const int w = widthOf(f, tok);
      Line& line = lines.back();
      const bool space = tok[0] == ' ';
      if (st.wrapWidth > 0 && !line.pieces.empty() && line.width + w > st.wrapWidth && !space) {
        // Trailing spaces do not count at a wrap.
        while (!line.pieces.empty() && line.pieces.back().text[0] == ' ') {
          line.width -= line.pieces.back().width;
          line.pieces.pop_back();
        }
        lines.emplace_back();
      }
      if (space && lines.back().pieces.empty() && lines.size() > 1 && st.wrapWidth > 0) continue;
      lines.back().pieces.push_back({tok, f, col, w});
      lines.back().width += w;
    }
  }
  int width = 0;
  for (const Line& l : lines) width = std::max(width, l.width);
  out.width = width;
  out.height = lineHeight * static_cast<int>(lines.size());
  out.lineHeight = lineHeight;
  out.endY = lineHeight * (static_cast<int>(lines.size()) - 1);
  auto lineStart = [&](const Line& l) { return st.align == 1 ? (width - l.width) / 2 : (st.align == 2 ? width - l.width : 0); };
  out.endX = lineStart(lines.back()) + lines.back().width;
  if (!makePicture || width <= 0) return out;

  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, width, out.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return out;
  SDL_FillRect(surf, nullptr, 0);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    int x = lineStart(lines[li]);
    for (const Piece& p : lines[li].pieces) {
      if (p.text[0] != ' ') {
        if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), p.color)) {
          SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
          SDL_Rect dst{x, static_cast<int>(li) * lineHeight, glyphs->w, glyphs->h};
          SDL_BlitSurface(glyphs, nullptr, surf, &dst);
          SDL_FreeSurface(glyphs);
        }
      }
      x += p.width;
    }
  }
  out.picture = pictureFromSurface(surf);
  SDL_FreeSurface(surf);
  return out;
}

namespace {
std::string textKey(const std::string& text, const TextStyle& s) {
  std::ostringstream k;
  k << s.font << '|' << s.pixelSize << '|' << s.bold << '|' << s.richText << '|' << s.lineSpacing << '|' << s.wrapWidth
    << '|' << s.align << '|' << s.color.r << ',' << s.color.g << ',' << s.color.b << '|' << text;
  return k.str();
}
}  // namespace

const TextTexture& TextureCache::text(const std::string& text, const TextStyle& style) {
  const std::string key = textKey(text, style);
  auto it = texts_.find(key);
  if (it == texts_.end()) it = texts_.emplace(key, TextEntry{renderText(text, style, true), frame_}).first;
  it->second.lastUsed = frame_;
  return it->second.tex;
}

Vec2i TextureCache::measureText(const std::string& text, const TextStyle& style) {
  const TextTexture t = renderText(text, style, false);
  return {t.width, t.height};
}

void TextureCache::endFrame(int keepFrames) {
  ++frame_;
  const auto keep = static_cast<std::uint64_t>(keepFrames);
  if (frame_ % 60 != 0) return;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (frame_ - it->second.lastUsed > keep) it = sprites_.erase(it);
    else ++it;
  }
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (frame_ - it->second.last > keep) it = seen_.erase(it);
    else ++it;
  }
  for (auto it = newSizes_.begin(); it != newSizes_.end();) {
    if (frame_ - it->second.since > keep) it = newSizes_.erase(it);
    else ++it;
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > keep) it = texts_.erase(it);
    else ++it;
  }
}

}  // namespace vrinko
