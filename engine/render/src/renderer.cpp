#include "vrinko/render/renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "backend_draw_context.h"
#include "preparing_draw_context.h"
#include "render_backend.h"
#include "texture_cache.h"
#include "vrinko/core/file_io.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/input/collider2d.h"
#include "vrinko/input/input.h"
#include "vrinko/render/camera.h"
#include "vrinko/render/drawables.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko {

namespace {

// SDL_image writes a file through stdio and drops the result of closing it, so a full disk
// (or /dev/full) looked like a saved screenshot. The PNG is made in memory instead and written
// by writeWholeFile, which checks every write and the close.
bool encodePng(SDL_Surface* s, std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    // Only "where am I" is answered: the encoder writes straight through.
    const auto size = static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? size : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * num);
    return num;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return IMG_SavePNG_RW(s, rw, 1) == 0;
}

}  // namespace

Renderer::Renderer(World& world, std::unique_ptr<RenderBackend> backend)
    : world_(world), backend_(std::move(backend)), textures_(std::make_unique<TextureCache>()) {}

Renderer::~Renderer() {
  textures_.reset();  // pictures (and their SDL textures) go before their renderer
  backend_.reset();
}

Vec2i Renderer::measureText(const std::string& text, const TextStyle& style) { return textures_->measureText(text, style); }
int Renderer::rasterisations() const { return textures_->rasterisations(); }
int Renderer::urgentRasterisations() const { return textures_->urgentRasterisations(); }
int Renderer::keptPictures() const { return textures_->keptEntries(); }
void Renderer::setSdlBlits(bool on) { backend_->setSdlBlits(on); }
void Renderer::setOwnScaling(bool on) {
  ownScaling_ = on;
  backend_->setOwnScaling(on);
}
void Renderer::setPartialRedraw(bool on) { backend_->setPartialRedraw(on); }
void Renderer::setDrawThreads(int n, long minBandPixels) {
  backend_->setDrawThreads(n, minBandPixels > 0 ? minBandPixels : RenderBackend::kBandPixels);
}
long Renderer::lastRedrawnPixels() const { return backend_->lastRedrawnPixels(); }
void Renderer::setRasterThreads(int n) { textures_->setRasterWorkers(n); }
void Renderer::setRasterCache(const std::string& folder) {
  rasterCacheDir_ = folder;
  textures_->setRasterStore(folder.empty() ? nullptr : std::make_shared<render::RasterStore>(folder));
}
bool Renderer::sdlBlits() const { return backend_->sdlBlits(); }
std::string Renderer::drawPath() const { return backend_->pathName(); }
std::uint64_t Renderer::framesUnchanged() const { return backend_->framesUnchanged(); }
Vec2i Renderer::screenSize() const { return backend_->size(); }
bool Renderer::windowed() const { return backend_->windowed(); }

namespace {
struct DrawItem {
  int group;  // 0: among the sprites, 1: on top (overlays)
  int order;
  int hierarchy;
  Component* what;
  int drawer;  // a registered drawable type, or -1 for a sprite renderer
};

void collect(Object& o, int& index, std::vector<DrawItem>& out) {
  if (!o.activeSelf()) return;
  const int here = index++;
  const std::vector<Drawables::Type>& types = Drawables::types();
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get()); sr && sr->sprite) {
      out.push_back({0, sr->sortingOrder, here, sr, -1});
      continue;
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (std::optional<DrawSlot> slot = types[i].slot(*c)) {
        out.push_back({slot->layer, slot->order, here, c.get(), static_cast<int>(i)});
        break;
      }
    }
  }
  for (Object* ch : o.children()) collect(*ch, index, out);
}

float frac(float v) { return v - std::floor(v); }

// Sprites larger than this are rasterised in tiles, and only the tiles on screen.
constexpr int kTile = 1024;

// A sprite much larger than the screen (a background at 4K), unrotated: the tiles of its exact
// size that are on screen, each drawn 1:1. While they are on their way (a window's first frame),
// the part on screen is drawn from a stand-in rasterised in bands on every thread, and the tiles
// are made in the background: the stand-in costs the visible pixels only (a 1080p stage's tiles
// are twice as many), shared by all threads. A capture always waits for the tiles, and so do
// frames that show another part of the sprite than its stand-in. False when it cannot be drawn so.
bool drawTiled(RenderBackend& backend, TextureCache& cache, const Sprite& s, const SDL_FRect& dst, Vec2i screen,
               Color tint) {
  const int w = std::max(1, static_cast<int>(std::lround(dst.w))), h = std::max(1, static_cast<int>(std::lround(dst.h)));
  const int x = static_cast<int>(std::lround(dst.x + (dst.w - static_cast<float>(w)) / 2));
  const int y = static_cast<int>(std::lround(dst.y + (dst.h - static_cast<float>(h)) / 2));
  const render::PixelBox visible = render::intersect({x, y, w, h}, {0, 0, screen.x, screen.y});
  if (visible.empty()) return true;
  std::vector<render::PixelBox> tiles;
  long tilePixels = 0;
  for (int ty = (visible.y - y) / kTile * kTile; ty < visible.y + visible.h - y; ty += kTile)
    for (int tx = (visible.x - x) / kTile * kTile; tx < visible.x + visible.w - x; tx += kTile) {
      tiles.push_back({tx, ty, std::min(kTile, w - tx), std::min(kTile, h - ty)});
      tilePixels += static_cast<long>(tiles.back().w) * tiles.back().h;
    }
  // Tiles of less than a band's worth are made in a few milliseconds, and tiles kept on disk are
  // read back faster than a stand-in is made: neither is worth one; nor is it without workers to
  // make the tiles meanwhile.
  if (!cache.exactSizes() && cache.background() && tilePixels >= render::RasterPool::kBandPixels &&
      !cache.partsReady(s, {w, h}, tiles) && !cache.partsKept(s, {w, h}, tiles)) {
    // The stand-in first, so its bands are queued before the tiles.
    const SpriteTexture st = cache.standIn(s, {w, h}, {visible.x - x, visible.y - y, visible.w, visible.h});
    if (st.picture) {
      for (const render::PixelBox& tile : tiles)
        if (!cache.spritePart(s, {w, h}, tile, false).picture) return false;
      backend.drawTexture(st.picture, st.src,
                          SDL_FRect{static_cast<float>(visible.x), static_cast<float>(visible.y),
                                    static_cast<float>(visible.w), static_cast<float>(visible.h)},
                          0, SDL_FLIP_NONE, tint);
      return true;
    }
  }
  cache.dropStandIn(s, {w, h});
  for (const render::PixelBox& tile : tiles) {
    const SpriteTexture st = cache.spritePart(s, {w, h}, tile);
    if (!st.picture) return false;
    backend.drawTexture(st.picture, st.src,
                        SDL_FRect{static_cast<float>(x + tile.x), static_cast<float>(y + tile.y),
                                  static_cast<float>(tile.w), static_cast<float>(tile.h)},
                        0, SDL_FLIP_NONE, tint);
  }
  return true;
}

// The size in pixels `s` is drawn at on the sprite renderer's object; nothing when too small or
// without a usable camera.
std::optional<Vec2> drawnSize(const SpriteRenderer& sr, const Sprite& s, const Camera& cam) {
  const Vec2 ws = s.worldSize();
  const Vec3 ls = sr.transform().lossyScale();
  const float upp = cam.unitsPerPixel();
  if (upp <= 0) return std::nullopt;
  const float w = std::abs(ws.x * ls.x) / upp, h = std::abs(ws.y * ls.y) / upp;
  if (w < 0.01f || h < 0.01f) return std::nullopt;
  return Vec2{w, h};
}

void drawSprite(RenderBackend& backend, TextureCache& cache, const SpriteRenderer& sr, const Camera& cam, Vec2i screen) {
  const Sprite& s = *sr.sprite;
  const Transform& t = sr.transform();
  const Vec2 ws = s.worldSize();
  const Vec3 ls = t.lossyScale();
  const std::optional<Vec2> size = drawnSize(sr, s, cam);
  if (!size) return;
  const float w = size->x, h = size->y;
  const Vec3 centreWorld = t.transformPoint({(0.5f - s.pivot.x) * ws.x, (0.5f - s.pivot.y) * ws.y, 0});
  const Vec3 c = cam.worldToScreenPoint(centreWorld);
  Color tint = sr.color;
  const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
  int flip = SDL_FLIP_NONE;
  if (sr.flipX != (ls.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if (sr.flipY != (ls.y < 0)) flip |= SDL_FLIP_VERTICAL;
  const float ox = frac(sr.textureOffset.x), oy = frac(-sr.textureOffset.y);
  std::shared_ptr<render::Picture> tex = cache.white();
  SDL_Rect src{0, 0, tex->width, tex->height};
  if (s.source == Sprite::Source::Solid) {
    tint = tint * s.solidColor;
  } else {
    if (tint.a <= 0.002f) return;
    if (t.rotationZ() == 0 && flip == SDL_FLIP_NONE && ox == 0 && oy == 0 && (w > screen.x || h > screen.y) &&
        drawTiled(backend, cache, s, dst, screen, tint))
      return;
    const SpriteTexture st = cache.sprite(s, {w, h});
    if (!st.picture) return;
    tex = st.picture;
    src = st.src;
  }
  if (tint.a <= 0.002f) return;
  if ((ox == 0 && oy == 0) || tex->white) {
    backend.drawTexture(tex, src, dst, -t.rotationZ(), static_cast<SDL_RendererFlip>(flip), tint);
    return;
  }
  // A scrolling texture: the picture shifted by the offset and wrapped round, in up to four
  // pieces (drawn unrotated).
  const int sx = static_cast<int>(std::lround(ox * src.w)), sy = static_cast<int>(std::lround(oy * src.h));
  const int colsW[2] = {src.w - sx, sx}, colsX[2] = {src.x + sx, src.x};
  const int rowsH[2] = {src.h - sy, sy}, rowsY[2] = {src.y + sy, src.y};
  float dy = dst.y;
  for (int ry = 0; ry < 2; ++ry) {
    if (rowsH[ry] <= 0) continue;
    const float ph = dst.h * rowsH[ry] / static_cast<float>(src.h);
    float dx = dst.x;
    for (int rx = 0; rx < 2; ++rx) {
      if (colsW[rx] <= 0) continue;
      const float pw = dst.w * colsW[rx] / static_cast<float>(src.w);
      backend.drawTexture(tex, SDL_Rect{colsX[rx], rowsY[ry], colsW[rx], rowsH[ry]}, SDL_FRect{dx, dy, pw, ph}, 0,
                          SDL_FLIP_NONE, tint);
      dx += pw;
    }
    dy += ph;
  }
}
}  // namespace

bool Renderer::prepare(const SpriteRenderer& on, const Sprite& pose, const std::weak_ptr<const void>& keepWhile,
                       bool soon) {
  const Camera* cam = Camera::main();
  if (!cam || pose.source == Sprite::Source::Solid) return false;
  const std::optional<Vec2> size = drawnSize(on, pose, *cam);
  return size && prepare(pose, *size, keepWhile, soon);
}

bool Renderer::prepare(const Sprite& pose, Vec2 drawnSize, const std::weak_ptr<const void>& keepWhile, bool soon) {
  const Vec2i screen = backend_->size();
  if (pose.source == Sprite::Source::Solid || !(drawnSize.x >= 0.01f && drawnSize.y >= 0.01f) ||
      drawnSize.x > static_cast<float>(screen.x) || drawnSize.y > static_cast<float>(screen.y))
    return false;
  return textures_->prepare(pose, drawnSize, keepWhile, soon);
}

int Renderer::prepareInterface(Object& root, const std::weak_ptr<const void>& keepWhile) {
  PreparingDrawContext context(backend_->size(), *textures_, keepWhile);
  for (const auto& prepare : Drawables::preparers()) prepare(root, context);
  return context.asked();
}

bool Renderer::drawScene(bool force) {
  const Vec2i screen = backend_->size();
  for (const auto& before : Drawables::beforeDraw()) before(world_, screen);
  Camera* cam = Camera::main();
  backend_->beginFrame(cam ? cam->backgroundColor : Color::black());
  std::vector<DrawItem> items;
  int index = 0;
  for (Object* root : world_.rootsInOrder()) collect(*root, index, items);
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.order != b.order) return a.order < b.order;
    return a.hierarchy < b.hierarchy;
  });
  BackendDrawContext context(*backend_, *textures_);
  const std::vector<Drawables::Type>& types = Drawables::types();
  for (const DrawItem& it : items) {
    if (it.drawer >= 0) types[static_cast<std::size_t>(it.drawer)].draw(*it.what, context);
    else if (cam) drawSprite(*backend_, *textures_, *static_cast<SpriteRenderer*>(it.what), *cam, screen);
  }
  // Pictures still rasterising (new this frame, or asked for ahead) are finished before drawing.
  textures_->finish(backend_->picturesInFrame());
  const bool drew = backend_->endFrame(force);
  lastDrawCount_ = backend_->drawCalls();
  return drew;
}

void Renderer::renderFrame() {
  if (drawOnDemand_ && !backend_->windowed()) {
    ++frames_;  // counted as shown: a capture draws it when it is asked for
    // Pictures age by shown frames here too, so what no capture has drawn for a while is freed.
    textures_->endFrame();
    return;
  }
  // A frame equal to the one on screen is neither drawn nor presented again.
  if (drawScene(false)) backend_->present();
  textures_->endFrame();
  ++frames_;
}

void Renderer::drawForCapture() {
  // A capture shows every picture at its exact size, as a still frame would, and draws what is
  // still drawn at another size the way it always has been.
  textures_->setExactSizes(true);
  backend_->setOwnScaling(false);
  struct Restore {
    TextureCache& cache;
    RenderBackend& backend;
    bool scaling;
    ~Restore() {
      cache.setExactSizes(false);
      backend.setOwnScaling(scaling);
    }
  } restore{*textures_, *backend_, ownScaling_};
  if (backend_->windowed()) {
    drawScene(true);  // a window's back buffer is gone after presenting: draw the frame again
  } else if (drawOnDemand_) {
    // Three passes, as three shown frames would: pictures whose size holds get exact rasters.
    for (int i = 0; i < 3; ++i) {
      drawScene(true);
      textures_->endFrame();
    }
  }
}

bool Renderer::screenshot(const std::string& pngPath) {
  drawForCapture();
  SDL_Surface* s = backend_->capture();
  if (backend_->windowed()) backend_->present();
  if (!s) {
    Log::error("Cannot read the frame for a screenshot: " + std::string(SDL_GetError()));
    return false;
  }
  std::string png;
  const bool encoded = encodePng(s, png);
  SDL_FreeSurface(s);
  if (!encoded) {
    Log::error("Cannot encode the screenshot " + pngPath + ": " + IMG_GetError());
    return false;
  }
  std::string why;
  if (!writeWholeFile(pngPath, png, why)) {
    Log::error("Cannot write the screenshot " + pngPath + ": " + why);
    return false;
  }
  return true;
}

std::vector<std::uint32_t> Renderer::readPixels() {
  std::vector<std::uint32_t> out;
  drawForCapture();
  SDL_Surface* s = backend_->capture();
  if (!s) return out;
  out.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * s->pitch);
    std::copy(row, row + s->w, out.begin() + static_cast<std::ptrdiff_t>(y) * s->w);
  }
  SDL_FreeSurface(s);
  return out;
}

std::optional<Rect> Renderer::findScreenRect(const Object& obj) const {
  for (const auto& find : Drawables::screenRectFinders())
    if (std::optional<Rect> r = find(obj)) return r;
  // Finding the main camera walks the scene: only objects drawn or hit through it pay for that.
  auto* sr = obj.getComponent<SpriteRenderer>();
  auto* col = obj.getComponent<Collider2D>();
  if (!(sr && sr->sprite) && !col) return std::nullopt;
  Camera* cam = mainCameraForRects();
  if (!cam) return std::nullopt;
  auto toScreen = [cam](Rect worldBox) {
    const Vec3 a = cam->worldToScreenPoint({worldBox.x, worldBox.y, 0});
    const Vec3 b = cam->worldToScreenPoint({worldBox.x + worldBox.width, worldBox.y + worldBox.height, 0});
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  };
  if (sr && sr->sprite) {
    Vec3 c[4];
    sr->worldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) {
      x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return toScreen({x0, y0, x1 - x0, y1 - y0});
  }
  if (col) return toScreen(col->worldBounds());
  return std::nullopt;
}

Camera* Renderer::mainCameraForRects() const {
  // Finding the main camera walks every object, and a dump asks for thousands of rectangles
  // between two frames: the answer holds until the frame or the scene changes, or the camera
  // is gone or switched off.
  const void* scene = &world_.activeScene();
  Camera* cam = rectCamera_.get();
  if (!cam || !cam->enabled() || rectCameraFrame_ != world_.time().frameCount || rectCameraScene_ != scene) {
    cam = Camera::main();
    rectCamera_ = cam;
    rectCameraFrame_ = world_.time().frameCount;
    rectCameraScene_ = scene;
  }
  return cam;
}

Rect Renderer::screenRectOf(const Object& obj) const { return findScreenRect(obj).value_or(Rect{}); }

void Renderer::setFullscreen(bool on) {
  if (Window* w = backend_->window()) w->setFullscreen(on);
}
bool Renderer::fullscreen() const { return backend_->window() && backend_->window()->fullscreen(); }
std::optional<WindowPlacement> Renderer::windowPlacement() const {
  if (const Window* w = backend_->window()) return w->placement();
  return std::nullopt;
}

WindowEvents Renderer::pollWindowEvents() {
  Window* window = backend_->window();
  if (!window) return {};
  Input* input = world_.services().get<Input>();
  // Positions are in drawable pixels of the whole window; the stage's screen is the viewport.
  const SDL_Rect v = backend_->viewport();
  const Vec2 origin{static_cast<float>(v.x), static_cast<float>(v.y)};
  return window->pollEvents(backend_->outputSize(), [input, origin](RawInput e) {
    e.position = e.position - origin;
    if (input) input->enqueue(std::move(e));
  });
}

bool Renderer::resize(Vec2i size, std::string& error) {
  if (size.x <= 0 || size.y <= 0) {
    error = "the size must be positive";
    return false;
  }
  if (backend_->windowed()) {
    if (backend_->resizeWindow(size)) return true;
    error = "the window keeps its size";
    return false;
  }
  // Offscreen: a new surface and back end, with the old one's drawing settings. The pictures go
  // first: SDL copies of them belong to the old back end's renderer.
  auto fresh = RenderBackend::createOffscreen(size, error);
  if (!fresh) return false;
  fresh->setSdlBlits(backend_->sdlBlits());
  fresh->setOwnScaling(ownScaling_);
  fresh->setPartialRedraw(backend_->partialRedraw());
  fresh->setDrawThreads(backend_->drawThreads(), backend_->bandPixels());
  textures_.reset();
  backend_ = std::move(fresh);
  textures_ = std::make_unique<TextureCache>();
  setRasterCache(rasterCacheDir_);
  return true;
}

}  // namespace vrinko
