#include "render_backend.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "vrinko/core/log.h"
#include "vrinko/platform/graphics_devices.h"

namespace vrinko {

using render::DrawCommand;
using render::Picture;
using render::PixelBox;
using render::PixelTarget;

bool ensureSdlStarted(bool video, std::string& error) {
  static bool drawingUp = false;
  if (!startPlatform(video, error)) return false;
  if (!drawingUp) {
    if (TTF_Init() != 0) {
      error = TTF_GetError();
      return false;
    }
    IMG_Init(IMG_INIT_PNG);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    drawingUp = true;
  }
  return true;
}

namespace {
Uint8 byteOf(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Surfaces our pixel loops can draw into: 32-bit, red, green and blue where ARGB8888 has them.
bool ownFormat(const SDL_Surface* s) {
  return s && (s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888) &&
         !SDL_MUSTLOCK(s) && s->pitch % 4 == 0;
}

// The OpenGL renderer's name for a driver that rasterises on the CPU.
bool softwareGlName(const std::string& name) {
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

// What the current OpenGL context draws with ("llvmpipe (LLVM 15.0.6, 256 bits)", a card's name).
std::string glRendererName() {
  using GetString = const unsigned char* (*)(unsigned int);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return {};
  const unsigned char* s = get(0x1F01);  // GL_RENDERER
  return s ? reinterpret_cast<const char*>(s) : std::string();
}

int softwareDriverIndex() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) return i;
  }
  return -1;
}
}  // namespace

int RenderBackend::defaultDrawThreads() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
}

std::unique_ptr<RenderBackend> RenderBackend::createOffscreen(Vec2i size, std::string& error) {
  if (!ensureSdlStarted(false, error)) return nullptr;
  std::unique_ptr<RenderBackend> b(new RenderBackend());
  b->surface_ =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, size.x), std::max(1, size.y), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!b->surface_) {
    error = SDL_GetError();
    return nullptr;
  }
  b->renderer_ = SDL_CreateSoftwareRenderer(b->surface_);
  if (!b->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  b->ownPixels_ = true;
  if (!b->finishSetup(error)) return nullptr;
  return b;
}

std::unique_ptr<RenderBackend> RenderBackend::createWindow(Vec2i size, const std::string& title, bool vsync,
                                                           std::string& error, const WindowPlacement* remembered) {
  const auto opening = std::chrono::steady_clock::now();
  if (!ensureSdlStarted(true, error)) return nullptr;
  std::unique_ptr<RenderBackend> b(new RenderBackend());
  b->window_ = Window::open(size, title, error, remembered);
  if (!b->window_) return nullptr;
  SDL_Window* window = SDL_GetWindowFromID(b->window_->id());
  const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  // With no graphics device, an accelerated renderer could only be OpenGL on a software
  // rasteriser, which we would put aside below: not loading it at all keeps its libraries (some
  // 55 MiB resident) out of the process. A renderer the player asked SDL for is still tried.
  const bool askedForRenderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!askedForRenderer && graphicsDevices() == GraphicsDevices::None)
    Log::info("Drawing on the window surface (no graphics card: no graphics device in /dev)");
  else
    b->renderer_ = SDL_CreateRenderer(window, -1, flags);
  if (b->renderer_) {
    SDL_RendererInfo info;
    SDL_GetRendererInfo(b->renderer_, &info);
    const std::string name = info.name ? info.name : "";
    const std::string gl = name.rfind("opengl", 0) == 0 ? glRendererName() : std::string();
    // OpenGL on a software rasteriser costs several cores for what our own loops draw on one.
    if ((info.flags & SDL_RENDERER_SOFTWARE) || name == "software" || softwareGlName(gl)) {
      Log::info("Drawing on the window surface (no graphics card: " + (gl.empty() ? name : gl) + ")");
      SDL_DestroyRenderer(b->renderer_);
      b->renderer_ = nullptr;
    }
  }
  if (!b->renderer_ && !b->useSoftwareWindow(window, error)) return nullptr;
  if (!b->finishSetup(error)) return nullptr;
  // The display's part of starting (video, the window, finding out what draws it), told apart
  // from ours in start-up figures.
  const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - opening;
  Log::info("window opened in " + std::to_string(static_cast<long>(ms.count() + 0.5)) + " ms");
  return b;
}

bool RenderBackend::useSoftwareWindow(SDL_Window* window, std::string& error) {
  // The plain window surface (X11 shared memory), not one SDL would put on an OpenGL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_ = SDL_CreateRenderer(window, softwareDriverIndex(), SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  softwareWindow_ = true;
  ownPixels_ = true;
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  displayPeriod_ =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / hz));
  return true;
}

bool RenderBackend::finishSetup(std::string& error) {
  if (SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

RenderBackend::~RenderBackend() {
  // Pictures still listed keep SDL textures, which go before their renderer.
  list_.commands.clear();
  shown_.commands.clear();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  window_.reset();  // after its renderer
}

std::string RenderBackend::pathName() const {
  if (sdlBlits_) return "SDL blitters";
  if (!ownPixels_) return "accelerated";
  return softwareWindow_ ? "own pixels, window surface" : "own pixels";
}

SDL_Rect RenderBackend::viewport() const {
  const Vec2i out = outputSize();
  if (out.x <= 0 || out.y <= 0 || static_cast<float>(out.x) / static_cast<float>(out.y) >= kNarrowestAspect)
    return {0, 0, out.x, out.y};
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(out.x) / kNarrowestAspect)));
  return {0, (out.y - h) / 2, out.x, h};
}

bool RenderBackend::resizeWindow(Vec2i size) { return window_ && window_->setSize(size); }

Vec2i RenderBackend::outputSize() const {
  int w = 0, h = 0;
  if (surface_) return {surface_->w, surface_->h};
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

SDL_Texture* RenderBackend::sdlTexture(Picture& p) {
  if (p.texture) return p.texture;
  // SDL blends straight alpha: undo the premultiplication for its copy.
  p.withPixels();
  std::vector<std::uint32_t> straight(p.pixels.size());
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const std::uint32_t c = p.pixels[i];
    const std::uint32_t a = c >> 24;
    if (a == 0 || a == 255) {
      straight[i] = c;
      continue;
    }
    auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
    straight[i] = (a << 24) | (un((c >> 16) & 0xFF) << 16) | (un((c >> 8) & 0xFF) << 8) | un(c & 0xFF);
  }
  SDL_Surface* surf =
      SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), p.width, p.height, 32, p.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surf) {
    p.texture = SDL_CreateTextureFromSurface(renderer_, surf);
    if (p.texture) SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(surf);
  }
  return p.texture;
}

void RenderBackend::beginFrame(Color clear) {
  const SDL_Rect v = viewport();
  const Vec2i out = outputSize();
  originX_ = static_cast<float>(v.x);
  originY_ = static_cast<float>(v.y);
  letterbox_.reset();
  if (v.w == out.x && v.h == out.y) {
    list_.reset(out, clear);
    return;
  }
  // Letterboxed: black bars, the stage's own clear colour inside.
  list_.reset(out, Color::black());
  if (!letterboxFill_) {
    letterboxFill_ = std::make_shared<Picture>();
    letterboxFill_->width = letterboxFill_->height = 32;
    letterboxFill_->pixels.assign(32 * 32, 0xFFFFFFFFu);
    letterboxFill_->white = true;
    letterboxFill_->analyse();
  }
  DrawCommand c;
  c.picture = letterboxFill_;
  c.src = {0, 0, 32, 32};
  c.dst = {originX_, originY_, static_cast<float>(v.w), static_cast<float>(v.h)};
  c.tint = Color{clear.r, clear.g, clear.b, 1};
  list_.commands.push_back(std::move(c));
  letterbox_ = v;
  setClip(std::nullopt);  // nothing of the stage is drawn on the bars
}

void RenderBackend::setClip(const std::optional<SDL_Rect>& clip) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Clip;
  c.clip = clip;
  if (c.clip) {
    c.clip->x += static_cast<int>(originX_);
    c.clip->y += static_cast<int>(originY_);
  }
  if (letterbox_) {
    // Within the stage's area, whatever the clip asks for.
    SDL_Rect inside = *letterbox_;
    if (c.clip && !SDL_IntersectRect(&*c.clip, &*letterbox_, &inside)) inside = {letterbox_->x, letterbox_->y, 0, 0};
    c.clip = inside;
  }
  list_.commands.push_back(std::move(c));
}

void RenderBackend::drawTexture(const std::shared_ptr<Picture>& picture, const SDL_Rect& src, const SDL_FRect& dst,
                                double angle, SDL_RendererFlip flip, Color tint) {
  if (!picture || dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
  DrawCommand c;
  c.picture = picture;
  c.src = src;
  c.dst = {dst.x + originX_, dst.y + originY_, dst.w, dst.h};
  c.angle = angle;
  c.flip = flip;
  c.tint = tint;
  list_.commands.push_back(std::move(c));
}

void RenderBackend::drawGeometry(const std::shared_ptr<Picture>& picture, std::vector<SDL_Vertex> vertices) {
  if (vertices.size() < 3) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Triangles;
  c.picture = picture;
  for (SDL_Vertex& v : vertices) {
    v.position.x += originX_;
    v.position.y += originY_;
  }
  c.vertices = std::move(vertices);
  list_.commands.push_back(std::move(c));
}

std::vector<Picture*> RenderBackend::picturesInFrame() const {
  std::vector<Picture*> out;
  for (const DrawCommand& c : list_.commands)
    if (c.picture && (out.empty() || out.back() != c.picture.get())) out.push_back(c.picture.get());
  return out;
}

PixelTarget RenderBackend::target() {
  SDL_Surface* s = surface_;
  if (softwareWindow_) s = SDL_GetWindowSurface(SDL_GetWindowFromID(window_->id()));
  if (!ownFormat(s)) return {};
  return {static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
}

void RenderBackend::flushSdl() {
  if (!sdlPending_) return;
  SDL_RenderFlush(renderer_);
  sdlPending_ = false;
}

void RenderBackend::applySdlClip() {
  if (!sdlClipStale_) return;
  const SDL_Rect r{sdlClipBox_.x, sdlClipBox_.y, sdlClipBox_.w, sdlClipBox_.h};
  SDL_RenderSetClipRect(renderer_, &r);
  sdlClipStale_ = false;
}

void RenderBackend::drawWithSdl(const DrawCommand& c) {
  applySdlClip();
  SDL_Texture* tex = c.picture ? sdlTexture(*c.picture) : nullptr;
  sdlPending_ = true;
  if (c.kind == DrawCommand::Kind::Triangles) {
    if (tex) {
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(renderer_, tex, c.vertices.data(), static_cast<int>(c.vertices.size()), nullptr, 0);
    return;
  }
  if (!tex) return;
  const SDL_Rect& src = c.src;
  const SDL_FRect& dst = c.dst;
  SDL_SetTextureColorMod(tex, byteOf(c.tint.r), byteOf(c.tint.g), byteOf(c.tint.b));
  SDL_SetTextureAlphaMod(tex, byteOf(c.tint.a));
  if (c.angle == 0 && c.flip == SDL_FLIP_NONE) {
    // A picture of the drawn size goes 1:1 on whole pixels: a plain blit, not a scaled one.
    if (std::abs(dst.w - static_cast<float>(src.w)) < 0.75f && std::abs(dst.h - static_cast<float>(src.h)) < 0.75f) {
      const SDL_Rect whole{static_cast<int>(std::lround(dst.x + (dst.w - static_cast<float>(src.w)) / 2)),
                           static_cast<int>(std::lround(dst.y + (dst.h - static_cast<float>(src.h)) / 2)), src.w,
                           src.h};
      SDL_RenderCopy(renderer_, tex, &src, &whole);
    } else {
      SDL_RenderCopyF(renderer_, tex, &src, &dst);
    }
  } else {
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
  }
}

namespace {
// Where our loops put a picture drawn into dst: 1:1 copies on whole pixels, as SDL's renderer
// places them; flat pictures stretched over the whole pixels SDL's renderer would cover.
struct OwnPlacement {
  bool oneToOne = false;
  int x = 0, y = 0;
};

OwnPlacement placementOf(const DrawCommand& c) {
  const SDL_Rect& src = c.src;
  const SDL_FRect& dst = c.dst;
  OwnPlacement out;
  out.oneToOne = c.angle == 0 && std::abs(dst.w - static_cast<float>(src.w)) < 0.75f &&
                 std::abs(dst.h - static_cast<float>(src.h)) < 0.75f;
  out.x = static_cast<int>(std::lround(dst.x + (dst.w - static_cast<float>(src.w)) / 2));
  out.y = static_cast<int>(std::lround(dst.y + (dst.h - static_cast<float>(src.h)) / 2));
  return out;
}

// True when our loops draw the command: flat colours and pictures copied 1:1, unrotated, and
// when `scaling`, unrotated pictures drawn at another size.
bool drawnByOwnLoops(const DrawCommand& c, bool scaling) {
  if (c.kind != DrawCommand::Kind::Picture || !c.picture || c.angle != 0) return false;
  if (c.picture->white || c.picture->flat) return true;
  return c.flip == SDL_FLIP_NONE && (scaling || placementOf(c).oneToOne);
}

// Draws a command drawnByOwnLoops accepts, inside clip. Touches nothing but the target's pixels
// inside clip, so bands of a frame can be drawn at once on several threads.
void drawWithOwnLoops(const DrawCommand& c, const PixelTarget& t, const PixelBox& clip) {
  const Picture& p = *c.picture;
  const SDL_Rect& src = c.src;
  const SDL_FRect& dst = c.dst;
  const render::Tint tint{byteOf(c.tint.r), byteOf(c.tint.g), byteOf(c.tint.b), byteOf(c.tint.a)};
  const OwnPlacement at = placementOf(c);
  if (p.white || p.flat) {
    const PixelBox box = at.oneToOne ? PixelBox{at.x, at.y, src.w, src.h}
                                     : PixelBox{static_cast<int>(dst.x), static_cast<int>(dst.y),
                                                static_cast<int>(dst.w), static_cast<int>(dst.h)};
    const std::uint32_t colour =
        p.white ? render::premultiplied(tint.r, tint.g, tint.b, tint.a) : render::tintPixel(*p.flat, tint);
    render::fillBlend(t, box, clip, colour);
    return;
  }
  const render::PixelSource pixels{p.pixels.data(), p.width, p.height, p.width, p.opaque};
  if (at.oneToOne) render::copyBlend(t, at.x, at.y, pixels, {src.x, src.y, src.w, src.h}, clip, tint);
  else render::scaleBlend(t, {dst.x, dst.y, dst.w, dst.h}, pixels, {src.x, src.y, src.w, src.h}, clip, tint);
}

// True when the first draws of the list are opaque pictures copied 1:1, side by side, that
// cover the whole region (a background's tiles): nothing under them shows, so the region needs
// no clearing first.
bool coveredByOpaqueDraws(const render::DrawList& list, const PixelBox& region) {
  long covered = 0;
  std::vector<PixelBox> seen;
  for (std::size_t i = 0; i < list.commands.size(); ++i) {
    const DrawCommand& c = list.commands[i];
    if (c.kind == DrawCommand::Kind::Clip) {
      if (c.clip) return false;
      continue;
    }
    if (!drawnByOwnLoops(c, false) || !c.picture->opaque || c.picture->white || c.tint.a < 1.0f) return false;
    const OwnPlacement at = placementOf(c);
    if (!at.oneToOne) return false;
    const PixelBox part = render::intersect({at.x, at.y, c.src.w, c.src.h}, region);
    for (const PixelBox& s : seen)
      if (!render::intersect(s, part).empty()) return false;  // overlapping: the sum would overcount
    if (part.empty()) continue;
    seen.push_back(part);
    covered += static_cast<long>(part.w) * part.h;
    if (covered == static_cast<long>(region.w) * region.h) return true;
  }
  return false;
}

PixelBox clipBox(const std::optional<SDL_Rect>& clip, const PixelBox& region) {
  return render::intersect(clip ? PixelBox{clip->x, clip->y, clip->w, clip->h} : region, region);
}
}  // namespace

void RenderBackend::draw(const DrawCommand& c, const PixelTarget& t, const PixelBox& region) {
  const PixelBox clip = clipBox(clip_, region);
  if (t.pixels && !sdlBlits_ && drawnByOwnLoops(c, ownScaling_)) {
    flushSdl();
    drawWithOwnLoops(c, t, clip);
    return;
  }
  if (clip.x != sdlClipBox_.x || clip.y != sdlClipBox_.y || clip.w != sdlClipBox_.w || clip.h != sdlClipBox_.h) {
    sdlClipBox_ = clip;
    sdlClipStale_ = true;
  }
  drawWithSdl(c);
}

bool RenderBackend::drawInBands(const PixelTarget& t, const PixelBox& region, const std::vector<PixelBox>& boxes,
                                std::size_t first, std::size_t last, std::optional<SDL_Rect> clipAtFirst,
                                bool clearFirst) {
  last = std::min(last, list_.commands.size());
  const long pixels = static_cast<long>(region.w) * region.h;
  const int bands = static_cast<int>(std::min<long>(drawThreads_, pixels / bandPixels_));
  if (!t.pixels || sdlBlits_ || bands < 2) return false;
  int calls = 0;
  for (std::size_t i = first; i < last; ++i) {
    const DrawCommand& c = list_.commands[i];
    if (c.kind == DrawCommand::Kind::Clip || render::intersect(boxes[i], region).empty()) continue;
    if (!drawnByOwnLoops(c, ownScaling_)) return false;  // SDL's renderer draws on one thread
    ++calls;
  }
  flushSdl();
  const Color bg = list_.clear;
  const std::uint32_t background = 0xFF000000u | (static_cast<std::uint32_t>(byteOf(bg.r)) << 16) |
                                   (static_cast<std::uint32_t>(byteOf(bg.g)) << 8) | byteOf(bg.b);
  auto drawBand = [&](PixelBox band) {
    if (clearFirst && !coveredByOpaqueDraws(list_, band)) render::fillBlend(t, band, band, background);
    std::optional<SDL_Rect> clip = clipAtFirst;
    for (std::size_t i = first; i < last; ++i) {
      const DrawCommand& c = list_.commands[i];
      if (c.kind == DrawCommand::Kind::Clip) clip = c.clip;
      else if (!render::intersect(boxes[i], band).empty()) drawWithOwnLoops(c, t, clipBox(clip, band));
    }
  };
  std::vector<std::thread> helpers;
  for (int b = 1; b < bands; ++b) {
    const int y0 = region.y + region.h * b / bands, y1 = region.y + region.h * (b + 1) / bands;
    helpers.emplace_back(drawBand, PixelBox{region.x, y0, region.w, y1 - y0});
  }
  drawBand({region.x, region.y, region.w, region.h / bands});
  for (std::thread& h : helpers) h.join();
  drawCalls_ += calls;
  return true;
}

void RenderBackend::clearRegion(const PixelTarget& t, const PixelBox& region) {
  const Color bg = list_.clear;
  if (t.pixels && !sdlBlits_) {
    const std::uint32_t colour = 0xFF000000u | (static_cast<std::uint32_t>(byteOf(bg.r)) << 16) |
                                 (static_cast<std::uint32_t>(byteOf(bg.g)) << 8) | byteOf(bg.b);
    render::fillBlend(t, region, region, colour);
    return;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  sdlClipStale_ = true;
  SDL_SetRenderDrawColor(renderer_, byteOf(bg.r), byteOf(bg.g), byteOf(bg.b), 255);
  SDL_RenderClear(renderer_);
  sdlPending_ = true;
}

bool RenderBackend::endFrame(bool force) {
  if (!force && windowed() && shownValid_ && list_ == shown_) {
    ++unchanged_;
    return false;
  }
  const PixelTarget t = ownPixels_ ? target() : PixelTarget{};
  const PixelBox screen{0, 0, list_.size.x, list_.size.y};
  std::vector<PixelBox> boxes = render::commandBoxes(list_);
  // Our own pixels stay as they were drawn: only what changed is drawn again.
  const bool partial = partialRedraw_ && !force && t.pixels && !sdlBlits_ && shownValid_ && shownPixels_ == t.pixels &&
                       shown_.size == list_.size && shown_.clear == list_.clear;
  const std::optional<OnTop> onTop = partial ? addedOnTop(boxes) : std::nullopt;
  redrawnAll_ = !partial;
  redrawnPixels_ = 0;
  drawCalls_ = 0;
  if (onTop) {
    drawAddedOnTop(t, boxes, *onTop);
  } else {
    redrawn_ = partial ? render::damage(shown_, shownBoxes_, list_, boxes) : std::vector<PixelBox>{screen};
    for (const PixelBox& region : redrawn_) drawRegion(t, region, boxes);
  }
  flushSdl();
  std::swap(shown_, list_);
  shownBoxes_ = std::move(boxes);
  shownPixels_ = t.pixels;
  shownValid_ = true;
  return true;
}

void RenderBackend::drawRegion(const PixelTarget& t, const PixelBox& region, const std::vector<PixelBox>& boxes) {
  redrawnPixels_ += static_cast<long>(region.w) * region.h;
  if (drawInBands(t, region, boxes)) return;
  clip_.reset();
  sdlClipStale_ = true;
  sdlClipBox_ = {-1, -1, -1, -1};
  if (!t.pixels || sdlBlits_ || !coveredByOpaqueDraws(list_, region)) clearRegion(t, region);
  drawCommands(t, region, boxes, 0, list_.commands.size());
}

void RenderBackend::drawCommands(const PixelTarget& t, const PixelBox& region, const std::vector<PixelBox>& boxes,
                                 std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < std::min(last, list_.commands.size()); ++i) {
    const DrawCommand& c = list_.commands[i];
    if (c.kind == DrawCommand::Kind::Clip) {
      clip_ = c.clip;
      continue;
    }
    if (render::intersect(boxes[i], region).empty()) continue;
    draw(c, t, region);
    ++drawCalls_;
  }
}

std::optional<RenderBackend::OnTop> RenderBackend::addedOnTop(const std::vector<PixelBox>& boxes) const {
  const std::size_t before = shown_.commands.size(), now = list_.commands.size();
  if (before == 0 || now <= before) return std::nullopt;
  // The draws after the added ones, the same as the last ones on screen (what is drawn last of
  // all, such as an empty text), must not touch the added ones' box: they would be drawn over.
  std::size_t tail = 0;
  while (tail < before && shown_.commands[before - 1 - tail] == list_.commands[now - 1 - tail]) ++tail;
  OnTop out;
  out.first = before - tail;
  out.last = now - tail;
  out.around = boxAround(boxes, out.first, out.last);
  if (out.around.empty()) return std::nullopt;
  for (std::size_t i = out.last; i < now; ++i)
    if (!render::intersect(boxes[i], out.around).empty()) return std::nullopt;
  // A few draws below may change in the same frame (the button that opened a popup lets go):
  // their boxes, in the frame before and now, are drawn again whole.
  constexpr std::size_t kMostChangedBelow = 4;
  for (std::size_t i = 0; i < out.first; ++i) {
    const DrawCommand& was = shown_.commands[i];
    const DrawCommand& is = list_.commands[i];
    if (was == is) continue;
    // A clip that changes changes every draw after it.
    if (was.kind == DrawCommand::Kind::Clip || is.kind == DrawCommand::Kind::Clip) return std::nullopt;
    if (out.changedBelow.size() + 2 > 2 * kMostChangedBelow) return std::nullopt;
    for (const PixelBox& b : {shownBoxes_[i], boxes[i]})
      if (!b.empty()) out.changedBelow.push_back(b);
  }
  return out;
}

PixelBox RenderBackend::boxAround(const std::vector<PixelBox>& boxes, std::size_t first, std::size_t last) {
  PixelBox around{};
  for (std::size_t i = first; i < last; ++i) {
    const PixelBox& b = boxes[i];
    if (b.empty()) continue;
    if (around.empty()) {
      around = b;
      continue;
    }
    const int x0 = std::min(around.x, b.x), y0 = std::min(around.y, b.y);
    const int x1 = std::max(around.x + around.w, b.x + b.w), y1 = std::max(around.y + around.h, b.y + b.h);
    around = {x0, y0, x1 - x0, y1 - y0};
  }
  return around;
}

void RenderBackend::drawAddedOnTop(const PixelTarget& t, const std::vector<PixelBox>& boxes, const OnTop& onTop) {
  // The frame on screen is what the draws before the added ones make, so the added draws go
  // over its pixels in their order, within one box round them all, from the clip in force.
  std::optional<SDL_Rect> clip;
  for (std::size_t i = 0; i < onTop.first; ++i)
    if (list_.commands[i].kind == DrawCommand::Kind::Clip) clip = list_.commands[i].clip;
  redrawn_.assign(1, onTop.around);
  redrawnPixels_ += static_cast<long>(onTop.around.w) * onTop.around.h;
  if (!drawInBands(t, onTop.around, boxes, onTop.first, onTop.last, clip, false)) {
    clip_ = clip;
    sdlClipStale_ = true;
    sdlClipBox_ = {-1, -1, -1, -1};
    drawCommands(t, onTop.around, boxes, onTop.first, onTop.last);
  }
  // Drawn whole, these boxes no longer depend on what the added draws went over.
  for (const PixelBox& b : onTop.changedBelow) {
    redrawn_.push_back(b);
    drawRegion(t, b, boxes);
  }
}

void RenderBackend::waitForDisplay() {
  // The window surface has no vertical sync: frames go out at the display's rate, no faster.
  const auto now = std::chrono::steady_clock::now();
  if (nextVblank_ > now) std::this_thread::sleep_until(nextVblank_);
  nextVblank_ = std::max(nextVblank_, now - displayPeriod_) + displayPeriod_;
}

void RenderBackend::present() {
  if (!window_) return;
  if (softwareWindow_) {
    // Only the parts drawn again go to the screen.
    SDL_Window* w = SDL_GetWindowFromID(window_->id());
    std::vector<SDL_Rect> rects;
    for (const PixelBox& b : redrawn_) rects.push_back({b.x, b.y, b.w, b.h});
    if (redrawnAll_) SDL_UpdateWindowSurface(w);
    else if (!rects.empty()) SDL_UpdateWindowSurfaceRects(w, rects.data(), static_cast<int>(rects.size()));
    waitForDisplay();
    return;
  }
  SDL_RenderPresent(renderer_);
}

SDL_Surface* RenderBackend::capture() {
  flushSdl();
  if (surface_) return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
  const Vec2i s = outputSize();  // the whole output, bars included
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.x, s.y, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

}  // namespace vrinko
