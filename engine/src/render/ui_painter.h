#pragma once
// Draws a canvas's tree: graphics in hierarchy order, canvas group alpha, mask clipping,
// image fills and gradients, texts, input carets.
#include <optional>

#include "render_backend.h"
#include "texture_cache.h"

namespace vrinko {
class Canvas;
class Image;
class Object;
class Text;
class Transform;
}  // namespace vrinko

namespace vrinko::render {

class UiPainter {
 public:
  UiPainter(RenderBackend& backend, TextureCache& cache) : backend_(backend), cache_(cache) {}

  void paintCanvas(Canvas& canvas);
  void paintImage(Image& image);
  void paintText(Text& text);
  // A text's laid-out size in its local units (through the current world's renderer).
  static Vec2 measure(Text& text);
  static TextStyle styleOf(const Text& text, float pixelsPerUnit, Color color);

  // A local rectangle of a transform drawn with part of a texture (shared with the sprite path).
  void drawQuad(const Transform& t, Rect local, SDL_Texture* tex, SDL_Rect src, Color color, bool flipX = false,
                bool flipY = false);

 private:
  struct State {
    float alpha = 1.0f;
    std::optional<SDL_Rect> clip;
  };
  void paintObject(Object& obj, State st);
  void applyClip(bool maskable);
  void paintRadial(const Image& image, const Transform& t, Rect r, SDL_Texture* tex, SDL_Rect src, Color c);
  void paintGradient(const Transform& t, Rect r, SDL_Texture* tex, SDL_Rect src, Color c, Color top, Color bottom,
                     float angle);

  RenderBackend& backend_;
  TextureCache& cache_;
  State cur_;
  bool clipSet_ = false;
  std::optional<SDL_Rect> appliedClip_;
  float screenH_ = 0;
};

}  // namespace vrinko::render
