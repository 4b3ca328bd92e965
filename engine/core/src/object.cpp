// Objects and transforms: hierarchy, activity and world-space conversions.
#include <algorithm>

#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {

Object::Object(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Object::~Object() {
  // The object's own handles read empty first, so component destructors already see it gone;
  // then its components are destroyed in the order they were added, each one's handles going
  // empty as it goes.
  releaseAnchor();
  // Reset one by one because the vector's own destructor promises no order.
  for (auto& c : components_) c.reset();
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// Only a real change is passed on, and only after the flag is set, because the world works out
// activity from it.
void Object::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  world_.engine().objectActiveChanged(*this);
}

// Names joined from the root down, such as "A/B" for B under A.
std::string Object::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

// Only a root carries scene_, so the answer is read from the top-most ancestor.
Scene* Object::scene() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

// The component knows its object and is in the list before attached() runs. The world is told
// last, because outside a construction scope it may wake the component at once.
void Object::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  ref.attached();
  world_.engine().componentAttached(ref);
}

// ---- Transform ----

Transform* Transform::parent() const {
  return owner_.parent_ ? &owner_.parent_->transform_ : nullptr;
}

// Scale, then rotate about Z, then move, then the same through each ancestor. With scale 2, no
// rotation and position (10, 0, 0), the point (1, 0, 0) lands at (12, 0, 0).
Vec3 Transform::transformPoint(Vec3 p) const {
  Vec3 s = Vec3::scale(p, localScale_);
  const Vec2 r = rotate(s.xy(), localEuler_.z);
  Vec3 local{r.x + localPosition_.x, r.y + localPosition_.y, s.z + localPosition_.z};
  const Transform* par = parent();
  return par ? par->transformPoint(local) : local;
}

// Undoes transformPoint in the opposite order, outermost ancestor first: 12 minus 10, divided by
// 2, gives 1 again. An axis scaled to zero cannot be undone and yields 0.
Vec3 Transform::inverseTransformPoint(Vec3 w) const {
  const Transform* par = parent();
  Vec3 p = par ? par->inverseTransformPoint(w) : w;
  p = p - localPosition_;
  const Vec2 r = rotate(p.xy(), -localEuler_.z);
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

// The local position is already in the parent's space, so this transform's own scale and rotation
// play no part.
Vec3 Transform::position() const {
  const Transform* par = parent();
  return par ? par->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 p) {
  const Transform* par = parent();
  localPosition_ = par ? par->inverseTransformPoint(p) : p;
  ++positionWrites_;
}

// A plain sum of the angles up the chain, not wrapped to one turn.
float Transform::rotationZ() const {
  const Transform* par = parent();
  return localEuler_.z + (par ? par->rotationZ() : 0.0f);
}

void Transform::setRotationZ(float deg) {
  const Transform* par = parent();
  localEuler_.z = deg - (par ? par->rotationZ() : 0.0f);
}

Vec3 Transform::lossyScale() const {
  const Transform* par = parent();
  return par ? Vec3::scale(par->lossyScale(), localScale_) : localScale_;
}

// Moves the object between the child lists or scene roots; a null parent makes it a root. Nothing
// happens when the parent stays the same or the move would form a cycle.
void Transform::setParent(Transform* newParent, bool keepWorldPosition) {
  Object* np = newParent ? &newParent->owner_ : nullptr;
  if (np == owner_.parent_) return;
  for (Object* a = np; a; a = a->parent_)
    if (a == &owner_) return;  // never parent an object under its own descendant

  // Read before unlinking, because all four are worked out through the old parent chain.
  const Vec3 pos = position();
  const float rot = rotationZ();
  const Vec3 scale = lossyScale();
  Scene* scene = owner_.scene();

  World& w = owner_.world_;
  // Unlink from the old place.
  if (owner_.parent_) {
    auto& sib = owner_.parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), &owner_));
  } else if (owner_.scene_) {
    auto& roots = owner_.scene_->roots;
    roots.erase(std::find(roots.begin(), roots.end(), &owner_));
  }
  owner_.parent_ = np;
  owner_.scene_ = nullptr;
  if (np) {
    np->children_.push_back(&owner_);
  } else {
    // A child that becomes a root stays in the scene of its former root; the active scene is the
    // fallback.
    owner_.scene_ = scene ? scene : &w.activeScene();
    owner_.scene_->roots.push_back(&owner_);
  }
  if (keepWorldPosition) {
    setPosition(pos);
    setRotationZ(rot);
    // World scale 6 under a parent scale of 2 gives local scale 3.
    const Vec3 ps = np ? np->transform_.lossyScale() : Vec3{1, 1, 1};
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
  }
  // The new ancestors may change whether the object is active. This comes last so that callbacks
  // find the links and the transform settled.
  w.engine().objectActiveChanged(owner_);
}

std::size_t Transform::childCount() const { return owner_.children_.size(); }

Transform& Transform::child(std::size_t i) const { return owner_.children_.at(i)->transform_; }

// Goes down one name per step: "A/B" looks for A among the children, then B under it. The first
// child with a matching name is taken without trying later namesakes, and an empty path returns
// this transform.
Transform* Transform::find(std::string_view path) const {
  const Object* cur = &owner_;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (const Object* ch : cur->children_)
      if (ch->name_ == part) { next = ch; break; }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(&cur->transform_);
}

int Transform::siblingIndex() const {
  const std::vector<Object*>* list = owner_.parent_ ? &owner_.parent_->children_
                                                    : (owner_.scene_ ? &owner_.scene_->roots : nullptr);
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), &owner_);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

// The object is removed before clamping, so the limit is the count of the others: in a list of
// four, index 10 becomes 3, the last place. Negative values mean first.
void Transform::setSiblingIndex(int index) {
  std::vector<Object*>* list = owner_.parent_ ? &owner_.parent_->children_
                                              : (owner_.scene_ ? &owner_.scene_->roots : nullptr);
  if (!list) return;
  list->erase(std::find(list->begin(), list->end(), &owner_));
  const int clamped = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + clamped, &owner_);
}

// Relies on the clamp in setSiblingIndex to bring the huge index down to the end.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

}  // namespace vrinko
