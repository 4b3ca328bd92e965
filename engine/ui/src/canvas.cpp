/*
 * Sizes root canvases to the screen and answers which canvas and which groups govern an object.
 * The scale helpers turn a screen size and a reference resolution into one factor, and fitToScreen
 * writes that factor to the Transform and its inverse to the rectangle's size. Questions about
 * roots, cameras and groups are answered by walking up the parents at each call, with nothing
 * cached, so reparenting needs no notification.
 */
#include "vrinko/ui/canvas.h"

#include <cmath>

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko {

template <>
struct EnumNames<CanvasRenderMode> {
  static constexpr std::pair<CanvasRenderMode, const char*> values[] = {
      {CanvasRenderMode::Overlay, "Overlay"}, {CanvasRenderMode::Camera, "Camera"}};
};

// Blends the two ratios in log space, so that doubling one axis and halving the other cancel out
// at match 0.5. A 1600x600 screen with an 800x600 reference gives logs 1 and 0, and at match 0.5 a
// scale of 2^0.5, about 1.41.
float Canvas::scaleFactorFor(Vec2i screen, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float lw = std::log2(static_cast<float>(screen.x) / reference.x);
  const float lh = std::log2(static_cast<float>(screen.y) / reference.y);
  return std::exp2(lerp(lw, lh, clamp01(match)));
}

// The smaller ratio wins, so the whole reference area stays visible: 1600x600 against 800x600
// gives min(2, 1) = 1.
float Canvas::expandingScaleFor(Vec2i screen, Vec2 reference) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  return std::min(static_cast<float>(screen.x) / reference.x, static_cast<float>(screen.y) / reference.y);
}

float Canvas::scaleFor(Vec2i screen) const {
  if (!scaleWithScreenSize) return 1.0f;
  return expand ? expandingScaleFor(screen, referenceResolution)
                : scaleFactorFor(screen, referenceResolution, matchWidthOrHeight);
}

float Canvas::scaleFactor() const { return scaleFor(currentScreenSize()); }

bool Canvas::isRootCanvas() const {
  for (const Object* p = object().parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const Object* p = object().parent(); p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>()) root = c;
  return root;
}

// The outermost canvas decides; the render mode of a nested canvas is ignored.
Camera* Canvas::eventCamera() const {
  const Canvas* root = this;
  for (const Object* p = object().parent(); p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>()) root = c;
  return root->renderMode == CanvasRenderMode::Camera ? Camera::main() : nullptr;
}

RectTransform* Canvas::rectTransform() const { return object().getComponent<RectTransform>(); }

void Canvas::awake() {
  if (!rectTransform()) object().addComponent<RectTransform>();
}

void Canvas::fitToScreen(Vec2i screen) {
  RectTransform* rt = rectTransform();
  if (!rt) rt = object().addComponent<RectTransform>();
  const float s = scaleFor(screen);
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {};
  // Size times scale gives back the screen: at 1600 pixels and scale 2 the canvas is 800 units
  // wide.
  rt->sizeDelta = {static_cast<float>(screen.x) / s, static_cast<float>(screen.y) / s};
  transform().setLocalScale(Vec3{s, s, 1});
  transform().setLocalRotationZ(0);
  transform().setPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
}

void Canvas::describe(TypeBuilder<Canvas>& b) {
  b.field("renderMode", &Canvas::renderMode);
  b.field("referenceResolution", &Canvas::referenceResolution);
  b.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  b.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
  b.field("expand", &Canvas::expand);
  b.field("sortingOrder", &Canvas::sortingOrder);
}
VRINKO_COMPONENT(Canvas)

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& b) {
  b.field("alpha", &CanvasGroup::alpha);
  b.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  b.field("interactable", &CanvasGroup::interactable);
  b.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
VRINKO_COMPONENT(CanvasGroup)

GroupState groupStateOf(const Object& obj) {
  GroupState s;
  for (const Object* o = &obj; o; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->getComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      s.alpha *= g->alpha;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      s.interactable = s.interactable && g->interactable;
      // The walk stops only after this object's other groups are counted too. Alphas multiply, so
      // 0.5 inside 0.5 gives 0.25.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return s;
}

}  // namespace vrinko
