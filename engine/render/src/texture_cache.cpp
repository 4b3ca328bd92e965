#include "texture_cache.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "flat_svg.h"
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
// A drawn size held this many frames in a row gets its exact raster, made in the background while
// a close one stands in: a slow pulse (a few frames a pixel) is soon drawn 1:1 from rasters of
// each of its sizes, kept while the pulse comes back; a tween that moves every frame is not.
constexpr std::uint64_t kSettleFrames = 2;
// How far a raster in hand may be scaled to stand in for a size on the move: up by a little (a
// slot's idle pulse grows by 5 %), down by a quarter octave (the rounded-up rasters).
constexpr double kMostUpscaled = 1.07;
const double kMostDownscaled = std::exp2(0.25) + 1e-9;
// A sprite on the move whose raster at the size it needs is not ready yet (a grow-in tween passes
// a new quarter octave every few frames) is drawn meanwhile from any raster in hand within an
// octave, blurred or sharpened a little for a frame or two, while that raster is made in the
// background: the frame never waits for it.
constexpr double kFarthestScaled = 2.0 + 1e-9;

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

TextureCache::TextureCache()
    : white_(std::make_shared<Picture>()), pool_(std::make_unique<render::RasterPool>(render::rasterWorkersFromEnvironment())) {
  white_->width = white_->height = kWhiteSize;
  white_->pixels.assign(static_cast<std::size_t>(kWhiteSize * kWhiteSize), 0xFFFFFFFFu);
  white_->white = true;
}

TextureCache::~TextureCache() {
  pool_.reset();  // the workers stop before the pictures and fonts go
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

namespace {
// Rasterises part of an SVG document drawn at `size` into `pixels` (part.w x part.h, rows part.w
// apart, cleared to transparent). Runs on any thread: the document is held for the whole drawing.
// False when it could not be drawn.
bool rasteriseDocument(const DecodedPicture& doc, const std::string& file, Vec2 textureSize, Vec2i size,
                       const PixelBox& part, std::uint32_t* pixels, bool clipped = false) {
  bool drawn = false;
  const DecodedPicture::Use use = doc.use();
  if (auto* handle = static_cast<RsvgHandle*>(use.get())) {
    // cairo draws premultiplied ARGB32 straight into the picture's pixels.
    cairo_surface_t* cs = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                              CAIRO_FORMAT_ARGB32, part.w, part.h, part.w * 4);
    cairo_t* cr = cairo_create(cs);
    if (clipped) {
      // librsvg sizes the layers of see-through elements by the clip: without one each layer is
      // the whole drawn picture, cleared and composited however small the part, so a band of a
      // background cost nearly what the whole did.
      cairo_rectangle(cr, 0, 0, part.w, part.h);
      cairo_clip(cr);
    }
    cairo_translate(cr, -part.x, -part.y);
    // Scaled on each axis, so a stretched sprite is rasterised stretched.
    cairo_scale(cr, size.x / static_cast<double>(textureSize.x), size.y / static_cast<double>(textureSize.y));
    RsvgRectangle viewport{0, 0, static_cast<double>(textureSize.x), static_cast<double>(textureSize.y)};
    GError* err = nullptr;
    drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
    if (!drawn) {
      Log::error("Cannot draw the picture " + file + ": " + (err ? err->message : "unknown error"));
      if (err) g_error_free(err);
    }
    cairo_destroy(cr);
    cairo_surface_flush(cs);
    cairo_surface_destroy(cs);
  }
  return drawn;
}

bool rasteriseDocument(const DecodedPicture& doc, const std::string& file, Vec2 textureSize, Vec2i size,
                       const PixelBox& part, Picture& out) {
  out.pixels.assign(static_cast<std::size_t>(part.w) * static_cast<std::size_t>(part.h), 0u);
  const bool drawn = rasteriseDocument(doc, file, textureSize, size, part, out.pixels.data());
  out.analyse();
  return drawn;
}
}  // namespace

void TextureCache::setRasterStore(std::shared_ptr<const render::RasterStore> store) {
  store_ = std::move(store);
  // The folder is kept under its cap by an idle worker, not by the first frame.
  if (store_) pool_->postChore([store = store_] { store->trim(); }, 0);
}

std::shared_ptr<Picture> TextureCache::rasteriseSvg(const Sprite& s, Vec2i size, const PixelBox& part,
                                                   Priority priority) {
  auto pic = std::make_shared<Picture>();
  pic->width = part.w;
  pic->height = part.h;
  pool_->submit(
      *pic,
      [doc = s.decoded, file = s.file, textureSize = s.textureSize, size, part,
       store = store_](Picture& out) -> render::RasterChore {
        // A raster made in an earlier run, from the same file at the same size, is read back.
        const std::optional<std::uint64_t> source = store ? render::RasterStore::hashFile(file) : std::nullopt;
        const render::RasterKey key{source.value_or(0), size.x, size.y, part};
        if (source) {
          if (std::optional<std::vector<std::uint32_t>> kept = store->load(key)) {
            out.pixels = std::move(*kept);
            out.analyse();
            return {};
          }
        }
        if (!rasteriseDocument(doc, file.string(), textureSize, size, part, out) || !source) return {};
        const std::size_t bytes = out.pixels.size() * sizeof(std::uint32_t);
        return {[store, key, pixels = out.pixels] { store->save(key, pixels); }, bytes};
      },
      priority);
  ++rasterisations_;
  if (priority == Priority::Urgent) ++urgentRasterisations_;
  return pic;
}

void TextureCache::addKeeper(std::vector<std::weak_ptr<const void>>& keepers, const std::weak_ptr<const void>& keeper) {
  if (keeper.expired()) return;
  std::erase_if(keepers, [](const std::weak_ptr<const void>& k) { return k.expired(); });
  const bool known = std::any_of(keepers.begin(), keepers.end(), [&](const std::weak_ptr<const void>& k) {
    return !k.owner_before(keeper) && !keeper.owner_before(k);
  });
  if (!known) keepers.push_back(keeper);
}

std::shared_ptr<Picture> TextureCache::flatPicture(const Sprite& s, const PixelBox& part) {
  auto [it, isNew] = flatSvgs_.try_emplace(s.file.string());
  if (isNew) it->second = render::flatSvgFileColour(s.file);
  if (!it->second) return nullptr;
  // Every part of a flat picture at every size is the one colour: drawn as a fill, never
  // rasterised nor kept on disk.
  auto pic = std::make_shared<Picture>();
  pic->width = part.w;
  pic->height = part.h;
  pic->flat = *it->second;
  pic->opaque = (*it->second >> 24) == 0xFF;
  return pic;
}

std::shared_ptr<Picture> TextureCache::cached(const Sprite& s, Vec2i size, const PixelBox& part,
                                              const std::weak_ptr<const void>& keeper, Priority priority) {
  const Key key{s.file.string(), size.x, size.y, part.x, part.y, part.w, part.h};
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    std::shared_ptr<Picture> pic;
    if (s.source == Sprite::Source::Svg) {
      pic = flatPicture(s, part);
      if (!pic) pic = rasteriseSvg(s, size, part, priority);
    } else {
      pic = pictureFromSurface(static_cast<SDL_Surface*>(s.decoded.get()));
    }
    if (!pic) return nullptr;
    it = sprites_.emplace(key, Entry{std::move(pic), frame_, {}}).first;
  }
  it->second.lastUsed = frame_;
  addKeeper(it->second.keepers, keeper);
  return it->second.picture;
}

TextureCache::SizeSeen TextureCache::noteSize(const std::string& file, int w, int h) {
  const auto [it, isNew] = seen_.try_emplace(std::make_tuple(file, w, h), Seen{frame_, frame_});
  Seen& seen = it->second;
  if (seen.last + 1 < frame_) seen.since = frame_;  // a frame without this size starts the count again
  seen.last = frame_;
  NewSizes& changes = newSizes_[file];
  if (frame_ - changes.since > kChangeWindow) changes = {frame_, 0};
  if (isNew) ++changes.count;
  return {frame_ - seen.since >= kSettleFrames, changes.count > kChangingSizes};
}

namespace {
bool ready(const Picture& p) { return !p.pending || p.pending->done(); }

bool keptBy(const std::vector<std::weak_ptr<const void>>& keepers) {
  return std::any_of(keepers.begin(), keepers.end(), [](const std::weak_ptr<const void>& k) { return !k.expired(); });
}
}  // namespace

std::optional<Vec2i> TextureCache::closeRaster(const std::string& file, int w, int h, double mostUp,
                                               double mostDown) const {
  std::optional<Vec2i> best;
  double bestCost = 0;
  for (auto it = sprites_.lower_bound(Key{file, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
       it != sprites_.end() && std::get<0>(it->first) == file; ++it) {
    const auto& [f, rw, rh, px, py, pw, ph] = it->first;
    if (px != 0 || py != 0 || pw != rw || ph != rh) continue;  // a tile
    if (!ready(*it->second.picture)) continue;  // still on its way: no stand-in yet
    const double kx = rw / static_cast<double>(w), ky = rh / static_cast<double>(h);
    if (kx < 1 / mostUp || ky < 1 / mostUp || kx > mostDown || ky > mostDown) continue;
    // The closest, and of two as close the larger (drawn smaller it loses no detail).
    const double cost = std::abs(std::log(kx)) + std::abs(std::log(ky)) - (kx >= 1 && ky >= 1 ? 1e-9 : 0);
    if (!best || cost < bestCost) {
      best = Vec2i{rw, rh};
      bestCost = cost;
    }
  }
  return best;
}

Vec2i TextureCache::rasterSize(const Sprite& s, int dw, int dh) {
  double sx = dw / static_cast<double>(s.rect.width), sy = dh / static_cast<double>(s.rect.height);
  auto capped = [&](double kx, double ky) {
    const double maxDim = std::max(s.textureSize.x * kx, s.textureSize.y * ky);
    if (maxDim > kMaxTexture) { kx *= kMaxTexture / maxDim; ky *= kMaxTexture / maxDim; }
    return Vec2i{std::max(1, static_cast<int>(std::lround(s.textureSize.x * kx))),
                 std::max(1, static_cast<int>(std::lround(s.textureSize.y * ky)))};
  };
  const Vec2i exact = capped(sx, sy);
  const std::string file = s.file.string();
  if (exactSizes_) return exact;
  const auto [settled, often] = noteSize(file, dw, dh);
  const auto exactEntry = sprites_.find(Key{file, exact.x, exact.y, 0, 0, exact.x, exact.y});
  if (exactEntry != sprites_.end() && ready(*exactEntry->second.picture)) return exact;
  // A size on the move (or a new one next to a picture in hand) is drawn from a close raster;
  // once it has held, its exact raster is made in the background and used when ready.
  if (const std::optional<Vec2i> close = closeRaster(file, exact.x, exact.y, kMostUpscaled, kMostDownscaled)) {
    if (settled && exactEntry == sprites_.end()) cached(s, exact, {0, 0, exact.x, exact.y}, {}, Priority::Background);
    return *close;
  }
  // A picture's first sizes are exact, later ones of a size on the move rounded up.
  const double q = quantiseScale(std::max(sx, sy));
  const Vec2i wanted = exactEntry != sprites_.end() || !often ? exact : capped(q, q);
  const auto wantedEntry = sprites_.find(Key{file, wanted.x, wanted.y, 0, 0, wanted.x, wanted.y});
  if (wantedEntry != sprites_.end() && ready(*wantedEntry->second.picture)) return wanted;
  if (const std::optional<Vec2i> far = closeRaster(file, exact.x, exact.y, kFarthestScaled, kFarthestScaled)) {
    if (wantedEntry == sprites_.end()) cached(s, wanted, {0, 0, wanted.x, wanted.y}, {}, Priority::Background);
    return *far;
  }
  return wanted;  // nothing in hand: made by this frame
}

SpriteTexture TextureCache::bigStandIn(const Sprite& s, Vec2i t) {
  const bool whole = s.rect.x == 0 && s.rect.y == 0 && s.rect.width == s.textureSize.x && s.rect.height == s.textureSize.y;
  if (exactSizes_ || !background() || !whole || pool_->bandsFor(t.x, t.y) < 2) return {};
  const PixelBox all{0, 0, t.x, t.y};
  const auto exact = sprites_.find(Key{s.file.string(), t.x, t.y, 0, 0, t.x, t.y});
  if (exact != sprites_.end() && ready(*exact->second.picture)) {
    dropStandIn(s, t);
    return {};
  }
  // A picture already on its way (asked for ahead) is waited for as before; a flat one needs no
  // raster, and one kept on disk is read back sooner than a stand-in is made.
  const bool onItsWay = exact != sprites_.end();
  const bool standingIn = standIns_.count(std::make_tuple(s.file.string(), t.x, t.y)) > 0;
  if (onItsWay ? !standingIn : flatPicture(s, all) || partsKept(s, t, {all})) return {};
  // The stand-in first, so its bands are queued before the picture itself.
  SpriteTexture st = standIn(s, t, all);
  if (st.picture) cached(s, t, all, {}, Priority::Background);
  return st;
}

SpriteTexture TextureCache::sprite(const Sprite& s, Vec2 drawSize) {
  if (s.source == Sprite::Source::Solid || !s.decoded.mayHave() || s.rect.width <= 0 || s.rect.height <= 0) return {};
  Vec2i t{static_cast<int>(s.textureSize.x), static_cast<int>(s.textureSize.y)};
  if (s.source == Sprite::Source::Svg) {
    const int dw = std::max(1, static_cast<int>(std::lround(std::abs(drawSize.x))));
    const int dh = std::max(1, static_cast<int>(std::lround(std::abs(drawSize.y))));
    t = rasterSize(s, dw, dh);
    if (SpriteTexture st = bigStandIn(s, t); st.picture) return st;
  }
  std::shared_ptr<Picture> pic = cached(s, t, {0, 0, t.x, t.y});
  if (!pic) return {};
  const double kx = t.x / static_cast<double>(s.textureSize.x), ky = t.y / static_cast<double>(s.textureSize.y);
  SDL_Rect src{static_cast<int>(std::lround(s.rect.x * kx)), static_cast<int>(std::lround(s.rect.y * ky)),
               std::max(1, static_cast<int>(std::lround(s.rect.width * kx))),
               std::max(1, static_cast<int>(std::lround(s.rect.height * ky)))};
  return {std::move(pic), src};
}

bool TextureCache::prepare(const Sprite& s, Vec2 drawSize, const std::weak_ptr<const void>& keeper, bool soon) {
  if (s.source == Sprite::Source::Solid || !s.decoded.mayHave() || s.rect.width <= 0 || s.rect.height <= 0)
    return false;
  const bool wasExact = exactSizes_;
  exactSizes_ = true;  // what a still pose will be drawn at
  Vec2i t{static_cast<int>(s.textureSize.x), static_cast<int>(s.textureSize.y)};
  if (s.source == Sprite::Source::Svg)
    t = rasterSize(s, std::max(1, static_cast<int>(std::lround(std::abs(drawSize.x)))),
                   std::max(1, static_cast<int>(std::lround(std::abs(drawSize.y)))));
  exactSizes_ = wasExact;
  return cached(s, t, {0, 0, t.x, t.y}, keeper, soon ? Priority::Soon : Priority::Background) != nullptr;
}

SpriteTexture TextureCache::spritePart(const Sprite& s, Vec2i size, const PixelBox& visible, bool urgent) {
  const bool whole = s.rect.x == 0 && s.rect.y == 0 && s.rect.width == s.textureSize.x && s.rect.height == s.textureSize.y;
  if (s.source != Sprite::Source::Svg || !s.decoded.mayHave() || !whole || visible.empty()) return {};
  std::shared_ptr<Picture> pic = cached(s, size, visible, {}, urgent ? Priority::Urgent : Priority::Background);
  if (!pic) return {};
  return {std::move(pic), SDL_Rect{0, 0, visible.w, visible.h}};
}

SpriteTexture TextureCache::standIn(const Sprite& s, Vec2i size, const PixelBox& visible) {
  const bool whole = s.rect.x == 0 && s.rect.y == 0 && s.rect.width == s.textureSize.x && s.rect.height == s.textureSize.y;
  if (s.source != Sprite::Source::Svg || !s.decoded.mayHave() || !whole || visible.empty()) return {};
  const auto key = std::make_tuple(s.file.string(), size.x, size.y);
  auto it = standIns_.find(key);
  if (it == standIns_.end()) {
    if (std::shared_ptr<Picture> flat = flatPicture(s, visible))
      return {std::move(flat), SDL_Rect{0, 0, visible.w, visible.h}};
    auto pic = std::make_shared<Picture>();
    pic->width = visible.w;
    pic->height = visible.h;
    pool_->submitBands(
        *pic,
        [doc = s.decoded, file = s.file.string(), textureSize = s.textureSize, size, visible](std::uint32_t* pixels,
                                                                                            int y0, int rows) {
          rasteriseDocument(doc, file, textureSize, size, {visible.x, visible.y + y0, visible.w, rows}, pixels, true);
        },
        pool_->bandsFor(visible.w, visible.h));
    ++rasterisations_;
    it = standIns_.emplace(key, StandIn{visible, std::move(pic), frame_}).first;
  } else if (const PixelBox& p = it->second.part; p.x != visible.x || p.y != visible.y || p.w != visible.w || p.h != visible.h) {
    return {};  // one stand-in a sprite and size: a part on the move waits for its tiles
  }
  it->second.lastUsed = frame_;
  return {it->second.picture, SDL_Rect{0, 0, visible.w, visible.h}};
}

bool TextureCache::partsReady(const Sprite& s, Vec2i size, const std::vector<PixelBox>& parts) const {
  return std::all_of(parts.begin(), parts.end(), [&](const PixelBox& p) {
    const auto it = sprites_.find(Key{s.file.string(), size.x, size.y, p.x, p.y, p.w, p.h});
    return it != sprites_.end() && ready(*it->second.picture);
  });
}

bool TextureCache::partsKept(const Sprite& s, Vec2i size, const std::vector<PixelBox>& parts) const {
  if (!store_) return false;
  const std::optional<std::uint64_t> source = render::RasterStore::hashFile(s.file);
  if (!source) return false;
  std::error_code ec;
  return std::all_of(parts.begin(), parts.end(), [&](const PixelBox& p) {
    return std::filesystem::is_regular_file(store_->fileFor({*source, size.x, size.y, p}), ec);
  });
}

void TextureCache::dropStandIn(const Sprite& s, Vec2i size) { standIns_.erase(std::make_tuple(s.file.string(), size.x, size.y)); }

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
  // A fixed-size font's glyphs (the colour emoji's) are drawn one by one, scaled to the line.
  double scale = 1;
  int dy = 0;  // down from the line's top, so that the piece's baseline meets the line's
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

// The code point starting at s[i] (advancing i past it); a broken sequence reads as U+FFFD.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) cp = b0;
  else if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F;
    extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F;
    extra = 2;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07;
    extra = 3;
  } else {
    ++i;
    return 0xFFFD;
  }
  ++i;
  for (int k = 0; k < extra; ++k, ++i) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Variation selectors and the zero-width joiner only steer how a neighbour looks; without
// shaping across fonts they are not drawn (a joined emoji shows as its parts).
bool invisible(char32_t cp) { return (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D; }

// Fonts for the characters the interface fonts lack, in the order they are tried: the colour
// emoji (bitmaps of one fixed size), then fonts with wide symbol coverage.
struct FallbackFont {
  const char* regular;
  const char* bold;
  bool fixedSize;
};
constexpr FallbackFont kFallbackFonts[] = {
    {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", true},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", false},
    {"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
     "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", false},
};

// A glyph's picture scaled to w x h. cairo's filter averages the pixels it drops, where SDL's
// scaled blit would pick one in three and leave the emoji ragged.
SDL_Surface* scaledGlyph(SDL_Surface* glyph, int w, int h) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return nullptr;
  std::vector<std::uint32_t> src(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      const std::uint32_t c = row[x];
      src[static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w) + static_cast<std::size_t>(x)] =
          render::premultiplied(static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24));
    }
  }
  cairo_surface_t* from = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(src.data()),
                                                              CAIRO_FORMAT_ARGB32, argb->w, argb->h, argb->w * 4);
  cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(to);
  cairo_scale(cr, w / static_cast<double>(argb->w), h / static_cast<double>(argb->h));
  cairo_set_source_surface(cr, from, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(to);
  SDL_FreeSurface(argb);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) {
    const unsigned char* data = cairo_image_surface_get_data(to);
    const int stride = cairo_image_surface_get_stride(to);
    for (int y = 0; y < h; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * out->pitch);
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = in[x];
        const std::uint32_t a = p >> 24;
        if (a == 0) {
          row[x] = 0;
          continue;
        }
        auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        row[x] = (a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) | straight(p & 0xFF);
      }
    }
  }
  cairo_surface_destroy(to);
  cairo_surface_destroy(from);
  return out;
}
}  // namespace

TTF_Font* TextureCache::fallbackFor(TTF_Font* main, char32_t cp, bool bold, int pixelSize, bool& fixedSize) {
  fixedSize = false;
  if (TTF_GlyphIsProvided32(main, static_cast<Uint32>(cp))) return main;
  for (const FallbackFont& ff : kFallbackFonts) {
    const char* file = bold ? ff.bold : ff.regular;
    auto known = fallbackFiles_.find(file);
    if (known == fallbackFiles_.end()) known = fallbackFiles_.emplace(file, std::filesystem::exists(file)).first;
    if (!known->second) continue;
    // A fixed-size font has one size whatever is asked (SDL_ttf takes the size as its strike).
    TTF_Font* f = font(file, bold, ff.fixedSize ? 1 : pixelSize);
    if (f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) {
      fixedSize = ff.fixedSize;
      return f;
    }
  }
  return main;  // nobody has it: the interface font's box says so
}

void TextureCache::splitByFont(const std::string& token, TTF_Font* main, bool bold, int pixelSize,
                               std::vector<FontSpan>& out) {
  out.clear();
  for (std::size_t i = 0; i < token.size();) {
    const char32_t cp = nextCodePoint(token, i);
    if (invisible(cp) && !TTF_GlyphIsProvided32(main, static_cast<Uint32>(cp))) continue;
    bool fixedSize = false;
    TTF_Font* f = fallbackFor(main, cp, bold, pixelSize, fixedSize);
    if (out.empty() || out.back().font != f) out.push_back({{}, f, fixedSize});
    appendUtf8(out.back().text, cp);
  }
}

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
  std::vector<FontSpan> spans;
  for (const render::TextRun& run : render::parseRichText(text, st.richText, st.bold)) {
    TTF_Font* f = run.bold ? font(st.font, true, st.pixelSize) : regular;
    const SDL_Color col = toSdl(run.color.value_or(st.color));
    for (const std::string& tok : tokens(run.text)) {
      if (tok == "\n") { lines.emplace_back(); continue; }
      // The word in pieces of one font each: its own where it has the glyphs, a fallback's where
      // it lacks them.
      splitByFont(tok, f, run.bold, st.pixelSize, spans);
      std::vector<Piece> parts;
      int w = 0;
      for (const FontSpan& span : spans) {
        Piece piece{span.text, span.font, col, 0};
        if (span.fixedSize) {
          // Scaled so that the glyphs stand as high as the interface font's line.
          piece.scale = TTF_FontHeight(f) / static_cast<double>(std::max(1, TTF_FontHeight(span.font)));
          for (std::size_t i = 0; i < span.text.size();) {
            const char32_t cp = nextCodePoint(span.text, i);
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            if (TTF_GlyphMetrics32(span.font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0)
              piece.width += static_cast<int>(std::lround(advance * piece.scale));
          }
          piece.dy = TTF_FontAscent(f) - static_cast<int>(std::lround(TTF_FontAscent(span.font) * piece.scale));
        } else {
          piece.width = widthOf(span.font, span.text);
          piece.dy = TTF_FontAscent(f) - TTF_FontAscent(span.font);
        }
        w += piece.width;
        parts.push_back(std::move(piece));
      }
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
      for (Piece& piece : parts) lines.back().pieces.push_back(std::move(piece));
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
      const int top = static_cast<int>(li) * lineHeight;
      if (p.text[0] != ' ' && p.scale != 1) {
        int gx = x;
        for (std::size_t i = 0; i < p.text.size();) {
          const char32_t cp = nextCodePoint(p.text, i);
          int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
          if (TTF_GlyphMetrics32(p.font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
          if (SDL_Surface* glyph = TTF_RenderGlyph32_Blended(p.font, static_cast<Uint32>(cp), p.color)) {
            const int w = std::max(1, static_cast<int>(std::lround(glyph->w * p.scale)));
            const int h = std::max(1, static_cast<int>(std::lround(glyph->h * p.scale)));
            if (SDL_Surface* scaled = scaledGlyph(glyph, w, h)) {
              SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_NONE);
              SDL_Rect dst{gx, top + p.dy, w, h};
              SDL_BlitSurface(scaled, nullptr, surf, &dst);
              SDL_FreeSurface(scaled);
            }
            SDL_FreeSurface(glyph);
          }
          gx += static_cast<int>(std::lround(advance * p.scale));
        }
      } else if (p.text[0] != ' ') {
        if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), p.color)) {
          SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
          SDL_Rect dst{x, top + p.dy, glyphs->w, glyphs->h};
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
  return prepareText(text, style, {});
}

const TextTexture& TextureCache::prepareText(const std::string& text, const TextStyle& style,
                                             const std::weak_ptr<const void>& keeper) {
  const std::string key = textKey(text, style);
  auto it = texts_.find(key);
  if (it == texts_.end()) it = texts_.emplace(key, TextEntry{renderText(text, style, true), frame_, {}}).first;
  it->second.lastUsed = frame_;
  addKeeper(it->second.keepers, keeper);
  return it->second.tex;
}

Vec2i TextureCache::measureText(const std::string& text, const TextStyle& style) {
  const TextTexture t = renderText(text, style, false);
  return {t.width, t.height};
}

int TextureCache::keptEntries() const {
  return static_cast<int>(std::count_if(sprites_.begin(), sprites_.end(), [](const auto& entry) {
    const auto& keepers = entry.second.keepers;
    return std::any_of(keepers.begin(), keepers.end(), [](const std::weak_ptr<const void>& k) { return !k.expired(); });
  }));
}

void TextureCache::endFrame(int keepFrames) {
  ++frame_;
  const auto keep = static_cast<std::uint64_t>(keepFrames);
  if (frame_ % 60 != 0) return;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (frame_ - it->second.lastUsed > keep && !keptBy(it->second.keepers)) it = sprites_.erase(it);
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
    if (frame_ - it->second.lastUsed > keep && !keptBy(it->second.keepers)) it = texts_.erase(it);
    else ++it;
  }
  std::erase_if(standIns_, [&](const auto& entry) { return frame_ - entry.second.lastUsed > keep; });
}

}  // namespace vrinko
