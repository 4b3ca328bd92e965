#pragma once
// A picture the renderer draws: premultiplied 0xAARRGGBB pixels in memory (our own drawing path
// blends them directly) and, made only when SDL has to draw it (rotated, scaled, triangles, or a
// window on a graphics card), an SDL texture of the same pixels.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vrinko::render {

class RasterTask;

struct Picture : std::enable_shared_from_this<Picture> {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // premultiplied, row by row
  bool white = false;                 // the flat-colour picture: drawn as a fill
  // Set when every pixel is the same (a plain panel or a full-screen dim): drawn as a fill too.
  // A picture known to be flat before it was rasterised (flat_svg.h) has no pixels until SDL
  // needs a copy of it (withPixels).
  std::optional<std::uint32_t> flat;
  SDL_Texture* texture = nullptr;  // SDL's copy, made on first use by SDL

  // Set when no pixel lets anything through (a background): copied row by row, and nothing
  // under it needs drawing.
  bool opaque = false;

  // Set while the pixels are still being rasterised (raster_pool.h): nothing but the size may be
  // read until the pool has finished the picture.
  std::shared_ptr<RasterTask> pending;

  // Notes whether every pixel is the same, and whether every pixel is opaque.
  void analyse() {
    flat.reset();
    opaque = false;
    if (pixels.empty()) return;
    std::uint32_t alphaAll = 0xFF000000u;
    bool same = true;
    const std::uint32_t first = pixels.front();
    for (std::uint32_t p : pixels) {
      alphaAll &= p;
      same = same && p == first;
    }
    opaque = alphaAll == 0xFF000000u;
    if (same) flat = first;
  }

  // The pixels, made from the flat colour if they were never rasterised.
  const std::vector<std::uint32_t>& withPixels() {
    if (pixels.empty() && flat && width > 0 && height > 0)
      pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), *flat);
    return pixels;
  }

  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() {
    if (texture) SDL_DestroyTexture(texture);
  }
};

}  // namespace vrinko::render
