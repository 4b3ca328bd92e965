#pragma once
// Graphic: anything a canvas draws (images, texts). Graphics are the targets of the interface's
// pointer ray cast when raycastTarget is on.
#include <memory>
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/math.h"
#include "vrinko/render/sprite.h"

namespace vrinko {

template <class T>
class TypeBuilder;
class RectTransform;
class UiPainter;  // the interface's canvas painter (internal)

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Off: drawn (and hit) even outside the masks above it.
  bool maskable = true;

  RectTransform* rectTransform() const;
  // A multiplier set by a Button on its target graphic (press, disabled).
  Color tint = Color::white();

  virtual void paint(UiPainter& painter) = 0;

  static void describe(TypeBuilder<Graphic>& b);
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts: left / bottom / (radial) top.
enum class FillOrigin { Start, End };

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Sizes the rectangle to the sprite's pixel size.
  void setNativeSize();
  void paint(UiPainter& painter) override;
  // The local rectangle a sprite is drawn in here: the image's own, fitted to the sprite's
  // proportions when preserveAspect is on.
  Rect spriteRect(const Sprite& s) const;
  // Has `s` rasterised in the background at the size this image would draw it as it is laid out
  // now, kept while `keepWhile` lives: a picture the image is about to show (`soon`: in a moment,
  // see Renderer::prepare). False when nothing was asked for (no renderer, nothing to
  // rasterise, not laid out).
  bool prepare(const Sprite& s, const std::weak_ptr<const void>& keepWhile = {}, bool soon = false) const;

  static void describe(TypeBuilder<Image>& b);
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// A text with rich-text runs: <b>bold</b> and <color=#RRGGBB[AA]>coloured</color>.
class Text : public Graphic {
 public:
  std::string text;
  // "Comfortaa" (default) or a .ttf path.
  std::string font = "Comfortaa";
  int fontSize = 36;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1.0f;

  Text() { raycastTarget = false; }
  void paint(UiPainter& painter) override;
  // The laid-out text's size in canvas units (measured at the current canvas scale).
  Vec2 preferredSize();

  // Where the last drawn line ends (local units, for a caret) and the line height; set by the
  // renderer each time it draws the text.
  Vec2 drawnEndLocal;
  float drawnLineHeightLocal = 0;

  static void describe(TypeBuilder<Text>& b);
};

}  // namespace vrinko
