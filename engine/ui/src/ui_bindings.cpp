// Animatable properties of the interface's elements: what clip tracks, tweens and the vector
// clip player write on images, texts, canvas groups and rectangles.
#include "vrinko/core/property_binding_helpers.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko {

namespace {

// Runs once during static initialisation, through the constant below, and hands getters and
// setters to the binding helpers under a component name and a property name.
bool registerUiBindings() {
  bindTint<Image>("Image");
  bindEnabled<Image>("Image");
  bindAsset<Image, Sprite>("Image", "sprite", Sprite::kAssetKind, [](Image& i, std::shared_ptr<Sprite> s) { i.sprite = std::move(s); });
  // Stored as given; the painter clamps it to 0..1 when it draws.
  bindFloat<Image>("Image", "fillAmount", [](Image& i) { return i.fillAmount; }, [](Image& i, float f) { i.fillAmount = f; });
  bindTint<Text>("Text");

  bindFloat<CanvasGroup>("CanvasGroup", "alpha", [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; });

  bindVec2<RectTransform>("RectTransform", "anchoredPosition", [](RectTransform& r) { return r.anchoredPosition; },
                          [](RectTransform& r, Vec2 p) { r.setAnchoredPosition(p); });
  // The offset setters rewrite sizeDelta and anchoredPosition and then sync. Tracks for an offset
  // and for either of those two on the same object therefore share stored values, and the order of
  // the writes decides the result.
  bindVec2<RectTransform>("RectTransform", "offsetMin", [](RectTransform& r) { return r.offsetMin(); },
                          [](RectTransform& r, Vec2 p) { r.setOffsetMin(p); });
  bindVec2<RectTransform>("RectTransform", "offsetMax", [](RectTransform& r) { return r.offsetMax(); },
                          [](RectTransform& r, Vec2 p) { r.setOffsetMax(p); });
  bindVec2<RectTransform>("RectTransform", "sizeDelta", [](RectTransform& r) { return r.sizeDelta; },
                          [](RectTransform& r, Vec2 s) { r.setSizeDelta(s); });
  return true;
}

const bool registered [[maybe_unused]] = registerUiBindings();

}  // namespace

}  // namespace vrinko
