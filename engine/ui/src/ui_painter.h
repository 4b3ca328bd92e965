#pragma once
// Draws a canvas's tree: graphics in hierarchy order, canvas group alpha, mask clipping,
// image fills and gradients, texts, input carets (through the renderer's DrawContext).
#include <optional>

#include "vrinko/render/draw_context.h"

namespace vrinko {

class Canvas;
class Image;
class Object;
class Text;
class Transform;

class UiPainter {
 public:
  explicit UiPainter(DrawContext& draw) : draw_(draw) {}

  void paintCanvas(Canvas& canvas);
  // Paints an object under a canvas and its active children even while the object itself is
  // hidden, as they would be painted once it is shown (a popup's pictures asked for ahead).
  void paintHidden(Object& root);
  void paintImage(Image& image);
  void paintText(Text& text);
  // A text's laid-out size in its local units (through the current world's renderer).
  static Vec2 measure(Text& text);
  static TextStyle styleOf(const Text& text, float pixelsPerUnit, Color color);

  // A local rectangle of a transform drawn with part of a texture.
  void drawQuad(const Transform& t, Rect local, const TexturePart& part, Color color, bool flipX = false,
                bool flipY = false);

 private:
  struct State {
    float alpha = 1.0f;
    std::optional<PixelRect> clip;
  };
  void paintObject(Object& obj, State st);
  void paintContents(Object& obj, State st);
  void applyClip(bool maskable);
  void paintRadial(const Image& image, const Transform& t, Rect r, const TexturePart& part, Color c);
  void paintGradient(const Transform& t, Rect r, const TexturePart& part, Color c, Color top, Color bottom,
                     float angle);

  DrawContext& draw_;
  State cur_;
  bool clipSet_ = false;
  std::optional<PixelRect> appliedClip_;
  float screenH_ = 0;
};

}  // namespace vrinko
