// Animatable properties of sprite renderers: what clip tracks, tweens and the vector clip
// player write on them.
#include <cmath>

#include "vrinko/core/property_binding_helpers.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko {

namespace {

bool registerSpriteBindings() {
  bindTint<SpriteRenderer>("SpriteRenderer");
  bindEnabled<SpriteRenderer>("SpriteRenderer");
  // The setter moves the shared pointer in, so the renderer shares ownership of the sprite.
  bindAsset<SpriteRenderer, Sprite>("SpriteRenderer", "sprite", Sprite::kAssetKind,
                                    [](SpriteRenderer& r, std::shared_ptr<Sprite> s) { r.sprite = std::move(s); });
  PropertyBinder order;
  order.component = "SpriteRenderer";
  order.property = "sortingOrder";
  order.kind = ValueKind::Int;
  order.find = &findComponentAs<SpriteRenderer>;
  // Values arrive as floats, so a tween passing 2.6 sets order 3; a plain cast would truncate it
  // to 2.
  order.set = [](void* t, const float* v) { static_cast<SpriteRenderer*>(t)->sortingOrder = static_cast<int>(std::lround(v[0])); };
  order.get = [](void* t, float* v) { v[0] = static_cast<float>(static_cast<SpriteRenderer*>(t)->sortingOrder); };
  PropertyBinders::instance().add(std::move(order));
  return true;
}

// Initialising this constant runs the registration, so no explicit call is needed; the bool only
// gives the initialiser a value.
const bool registered [[maybe_unused]] = registerSpriteBindings();

}  // namespace

}  // namespace vrinko
