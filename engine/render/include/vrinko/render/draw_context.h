#pragma once
// What a higher module draws with, without seeing the back end: textured quads and triangle
// lists in screen pixels (origin top left), a clip rectangle, and the renderer's pictures of
// sprites and texts. A DrawContext is handed to registered drawers for one frame.
#include <optional>
#include <string>
#include <vector>

#include "vrinko/core/math.h"

namespace vrinko {

class Sprite;

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A part of a texture the renderer holds; valid while the frame is drawn. An empty texture
// means nothing to draw.
struct TexturePart {
  const void* texture = nullptr;
  PixelRect src;  // the part, in pixels from the texture's top left
  explicit operator bool() const { return texture != nullptr; }
};

struct TextStyle {
  std::string font;
  int pixelSize = 16;
  bool bold = false;
  Color color = Color::white();
  bool richText = true;
  float lineSpacing = 1.0f;
  int wrapWidth = 0;  // pixels; 0 = no wrapping
  int align = 0;      // 0 left, 1 centre, 2 right (each line)
};

// A laid-out text as a picture.
struct TextPicture {
  TexturePart picture;
  int width = 0, height = 0;
  // The end of the last line (pixels from the picture's top left), for a caret.
  int endX = 0, endY = 0, lineHeight = 0;
};

struct DrawVertex {
  Vec2 position;  // screen pixels
  Color color;
  Vec2 uv;  // 0..1 across the whole texture
};

class DrawContext {
 public:
  virtual ~DrawContext() = default;

  virtual Vec2i screenSize() const = 0;
  // Screen-space clip rectangle, or none.
  virtual void setClip(const std::optional<PixelRect>& clip) = 0;

  // A white picture for flat colours.
  virtual TexturePart white() const = 0;
  // The picture for drawing the sprite about drawSize pixels large (Solid sprites: none).
  virtual TexturePart sprite(const Sprite& sprite, Vec2 drawSize) = 0;
  virtual TextPicture text(const std::string& text, const TextStyle& style) = 0;
  // A texture's full size in pixels.
  virtual Vec2i textureSize(const TexturePart& part) const = 0;

  // The part drawn into dst (screen pixels) rotated by angle degrees clockwise about dst's
  // centre, mirrored as asked, tinted (colour and alpha modulation).
  virtual void drawTexture(const TexturePart& part, Rect dst, double angle, bool flipX, bool flipY, Color tint) = 0;
  // Triangles (three vertices each) textured with the part's texture (untinted).
  virtual void drawTriangles(const TexturePart& part, const std::vector<DrawVertex>& vertices) = 0;
};

}  // namespace vrinko
