#pragma once
// Canvases and canvas groups.
//
// A root canvas covers the screen. Its scale factor comes from the reference resolution and the
// match factor (0 matches the width, 1 the height, in between a logarithmic blend), so a layout
// made for the reference resolution fills any screen. An expanding canvas instead always holds the
// whole reference area: the smaller of the two ratios is its scale (a screen narrower than the
// reference matches its width, a wider one its height), for menus whose rows must never be cut
// at the sides of a 4:3 screen. Overlay canvases draw over the world in
// sortingOrder; camera canvases sort among the sprites by sortingOrder.
#include "vrinko/core/component.h"
#include "vrinko/core/math.h"

namespace vrinko {

template <class T>
class TypeBuilder;
class Camera;
class RectTransform;

enum class CanvasRenderMode { Overlay, Camera };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::Overlay;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  bool scaleWithScreenSize = true;
  bool expand = false;  // hold the whole reference area; matchWidthOrHeight is then unused
  int sortingOrder = 0;

  // Canvas units -> screen pixels, for a root canvas.
  float scaleFactor() const;
  static float scaleFactorFor(Vec2i screen, Vec2 reference, float match);
  static float expandingScaleFor(Vec2i screen, Vec2 reference);
  // A canvas with no canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The camera pointer events on this canvas report (the main camera for camera canvases,
  // none for overlay canvases).
  Camera* eventCamera() const;
  RectTransform* rectTransform() const;
  // Sizes and places a root canvas over the screen.
  void fitToScreen(Vec2i screen);

  void awake() override;
  static void describe(TypeBuilder<Canvas>& b);

 private:
  float scaleFor(Vec2i screen) const;
};

// Alpha, pointer blocking and interactability for an object and everything below it. Nested
// groups multiply their alphas and combine their switches.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  bool interactable = true;
  bool ignoreParentGroups = false;

  static void describe(TypeBuilder<CanvasGroup>& b);
};

// The combined effect of the canvas groups over an object.
struct GroupState {
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  bool interactable = true;
};
GroupState groupStateOf(const Object& obj);

}  // namespace vrinko
