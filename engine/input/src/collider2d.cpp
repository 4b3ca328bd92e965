/*
 * Finds which colliders contain a world point and which of them is on top. Physics2D walks the
 * world's colliders, keeps the enabled ones whose shape holds the point and sorts them; a ray cast
 * is the front of that list. Draw orders come from one callback shared by all worlds, and until it
 * is set hierarchy order alone decides.
 */
#include "vrinko/input/collider2d.h"

#include <algorithm>
#include <cmath>

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko {

namespace {
// Built on first call, so registering a source during static initialisation elsewhere still finds
// a constructed object.
Collider2D::DrawOrderSource& drawOrderSource() {
  static Collider2D::DrawOrderSource source;
  return source;
}
}  // namespace

void Collider2D::setDrawOrderSource(DrawOrderSource source) { drawOrderSource() = std::move(source); }

int Collider2D::drawOrder() const {
  const DrawOrderSource& source = drawOrderSource();
  if (!source) return 0;
  for (const Object* o = &object(); o; o = o->parent())
    if (std::optional<int> order = source(*o)) return *order;
  return 0;
}

bool BoxCollider2D::overlapPoint(Vec2 world) const {
  // Testing in local space lets the box follow the object's rotation and scale; points on the edge
  // count as inside.
  const Vec3 p = transform().inverseTransformPoint({world.x, world.y, 0});
  return std::abs(p.x - offset.x) <= size.x / 2 && std::abs(p.y - offset.y) <= size.y / 2;
}

Rect BoxCollider2D::worldBounds() const {
  // All four corners are needed because rotation can make any of them the extreme: a 1 by 1 box
  // turned 45 degrees has bounds about 1.41 wide.
  const Transform& t = transform();
  const Vec3 c[4] = {t.transformPoint({offset.x - size.x / 2, offset.y - size.y / 2, 0}),
                     t.transformPoint({offset.x - size.x / 2, offset.y + size.y / 2, 0}),
                     t.transformPoint({offset.x + size.x / 2, offset.y + size.y / 2, 0}),
                     t.transformPoint({offset.x + size.x / 2, offset.y - size.y / 2, 0})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
float worldRadius(const CircleCollider2D& c) {
  const Vec3 s = c.transform().lossyScale();
  // The shape stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale (2,
  // -3) gives 1.5.
  return c.radius * std::max(std::abs(s.x), std::abs(s.y));
}
}  // namespace

bool CircleCollider2D::overlapPoint(Vec2 world) const {
  const Vec2 centre = transform().transformPoint({offset.x, offset.y, 0}).xy();
  return (world - centre).length() <= worldRadius(*this);
}

Rect CircleCollider2D::worldBounds() const {
  const Vec2 c = transform().transformPoint({offset.x, offset.y, 0}).xy();
  const float r = worldRadius(*this);
  return {c.x - r, c.y - r, 2 * r, 2 * r};
}

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& b) {
  b.field("offset", &BoxCollider2D::offset);
  b.field("size", &BoxCollider2D::size);
}
VRINKO_COMPONENT(BoxCollider2D)

void CircleCollider2D::describe(TypeBuilder<CircleCollider2D>& b) {
  b.field("offset", &CircleCollider2D::offset);
  b.field("radius", &CircleCollider2D::radius);
}
VRINKO_COMPONENT(CircleCollider2D)

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 p) {
  World* w = World::current();
  return w ? overlapPointAll(*w, p) : std::vector<Collider2D*>{};
}

std::vector<Collider2D*> Physics2D::overlapPointAll(const World& w, Vec2 p) {
  std::vector<std::pair<Collider2D*, int>> hits;
  int index = 0;
  for (Collider2D* c : w.findObjectsOfType<Collider2D>()) {
    ++index;
    if (c->enabled() && c->overlapPoint(p)) hits.emplace_back(c, index);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    const int oa = a.first->drawOrder(), ob = b.first->drawOrder();
    // Later colliders win ties: orders 0, 5, 5 at indices 1, 2, 3 come out as 3, 2, 1.
    return oa != ob ? oa > ob : a.second > b.second;
  });
  std::vector<Collider2D*> out;
  for (auto& h : hits) out.push_back(h.first);
  return out;
}

Collider2D* Physics2D::raycast(Vec2 p) {
  auto all = overlapPointAll(p);
  return all.empty() ? nullptr : all.front();
}

Collider2D* Physics2D::raycast(const World& w, Vec2 p) {
  auto all = overlapPointAll(w, p);
  return all.empty() ? nullptr : all.front();
}

}  // namespace vrinko
