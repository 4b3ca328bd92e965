#pragma once
// The frame's own pixel work: flat fills and 1:1 copies of premultiplied pictures into a 32-bit
// ARGB frame. Most of a stage frame is a full-screen background, a few large dims and panels and
// many small pictures drawn at their exact size; these loops cover all of them, skipping runs
// that are fully transparent and copying runs that are fully opaque. A picture whose size is on
// the move (a pulse) is drawn for a few frames from a raster of a close size, scaled by a
// bilinear copy.
#include <cstdint>

namespace vrinko::render {

struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

// A rectangle in fractional pixels (pixel (0, 0) spans 0..1 on each axis).
struct AreaF {
  float x = 0, y = 0, w = 0, h = 0;
};

PixelBox intersect(const PixelBox& a, const PixelBox& b);

// 0xAARRGGBB pixels, `pitch` pixels from one row to the next.
struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

struct PixelSource {
  const std::uint32_t* pixels = nullptr;  // premultiplied
  int width = 0, height = 0, pitch = 0;
  bool opaque = false;  // every pixel opaque: untinted, its rows are plain copies
};

// Colour and alpha modulation as bytes (255 = unchanged).
struct Tint {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool none() const { return (r & g & b & a) == 255; }
};

// A straight-alpha colour as a premultiplied pixel.
std::uint32_t premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// A premultiplied pixel with the tint applied.
std::uint32_t tintPixel(std::uint32_t premultipliedPixel, Tint tint);

// Blends a premultiplied colour over `box` (clipped to the target and to `clip`).
void fillBlend(const PixelTarget& target, PixelBox box, const PixelBox& clip, std::uint32_t colour);

// The source rectangle `src` of the picture drawn with its top left at (x, y), tinted, blended
// over the target (clipped to the target and to `clip`).
void copyBlend(const PixelTarget& target, int x, int y, const PixelSource& picture, PixelBox src, const PixelBox& clip,
               Tint tint);

// The pixels a scaled copy into `dst` draws: those whose centres lie inside it.
PixelBox coveredPixels(const AreaF& dst);

// The source rectangle `src` of the picture stretched over `dst`, sampled bilinearly between the
// centres of its pixels (its edge pixels repeated outward, nothing from outside `src`), tinted,
// blended over the target (clipped to the target and to `clip`). Each pixel depends only on its
// own position, so the same draw clipped to any parts of the frame gives the same pixels.
void scaleBlend(const PixelTarget& target, const AreaF& dst, const PixelSource& picture, PixelBox src,
                const PixelBox& clip, Tint tint);

}  // namespace vrinko::render
