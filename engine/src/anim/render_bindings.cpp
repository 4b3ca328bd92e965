// Animatable properties of the renderers and UI elements: what clip tracks, tweens and the
// vector clip player write on sprite renderers, images, texts, canvas groups and rectangles.
#include "vrinko/anim/property_binding_helpers.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::anim {

namespace {

template <class C>
void bindEnabled(const char* component) {
  bindBool<C>(component, "enabled", [](C& c) { return c.enabled(); }, [](C& c, bool on) { c.setEnabled(on); });
}

// Binds one color field twice, as the whole colour and as its alpha alone, so a fade need not
// carry the other channels. C needs a public color member.
template <class C>
void bindTint(const char* component) {
  bindColor<C>(component, "color", [](C& c) { return c.color; }, [](C& c, Color v) { c.color = v; });
  bindAlphaOf<C>(component, [](C& c) { return c.color; }, [](C& c, Color v) { c.color = v; });
}

bool registerRenderBindings() {
  bindTint<SpriteRenderer>("SpriteRenderer");
  bindEnabled<SpriteRenderer>("SpriteRenderer");
  bindAsset<SpriteRenderer, Sprite>("SpriteRenderer", "sprite", Sprite::kAssetKind,
                                    [](SpriteRenderer& r, std::shared_ptr<Sprite> s) { r.sprite = std::move(s); });
  // Filled in by hand because the value is an integer while set and get pass floats. Rounding
  // rather than truncating makes 2.6 become 3, and lround takes halves away from zero, so -1.5
  // becomes -2.
  PropertyBinder order;
  order.component = "SpriteRenderer";
  order.property = "sortingOrder";
  order.kind = ValueKind::Int;
  order.find = &findComponentAs<SpriteRenderer>;
  order.set = [](void* t, const float* v) { static_cast<SpriteRenderer*>(t)->sortingOrder = static_cast<int>(std::lround(v[0])); };
  order.get = [](void* t, float* v) { v[0] = static_cast<float>(static_cast<SpriteRenderer*>(t)->sortingOrder); };
  PropertyBinders::instance().add(std::move(order));

  bindTint<Image>("Image");
  bindEnabled<Image>("Image");
  bindAsset<Image, Sprite>("Image", "sprite", Sprite::kAssetKind, [](Image& i, std::shared_ptr<Sprite> s) { i.sprite = std::move(s); });
  bindFloat<Image>("Image", "fillAmount", [](Image& i) { return i.fillAmount; }, [](Image& i, float f) { i.fillAmount = f; });
  bindTint<Text>("Text");

  bindFloat<CanvasGroup>("CanvasGroup", "alpha", [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; });

  // The rectangle properties are written through RectTransform's setters, even where the getter
  // reads a plain field; assigning the field here would bypass whatever the setter does.
  bindVec2<RectTransform>("RectTransform", "anchoredPosition", [](RectTransform& r) { return r.anchoredPosition; },
                          [](RectTransform& r, Vec2 p) { r.setAnchoredPosition(p); });
  bindVec2<RectTransform>("RectTransform", "offsetMin", [](RectTransform& r) { return r.offsetMin(); },
                          [](RectTransform& r, Vec2 p) { r.setOffsetMin(p); });
  bindVec2<RectTransform>("RectTransform", "offsetMax", [](RectTransform& r) { return r.offsetMax(); },
                          [](RectTransform& r, Vec2 p) { r.setOffsetMax(p); });
  bindVec2<RectTransform>("RectTransform", "sizeDelta", [](RectTransform& r) { return r.sizeDelta; },
                          [](RectTransform& r, Vec2 s) { r.setSizeDelta(s); });
  return true;
}

// Initialising this variable is what runs the registration, normally before main(), and is why the
// function returns a value. Nothing else refers to it, so in a static library the linker may leave
// this object out unless told to keep it.
const bool registered [[maybe_unused]] = registerRenderBindings();

}  // namespace

}  // namespace vrinko::anim
