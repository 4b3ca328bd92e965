#pragma once
// Scene objects and their transforms.
//
// An Object has a name, a tag, an active flag, a Transform and components. Objects form a
// hierarchy: an object is active in the hierarchy when it and all its ancestors are active.
// Objects are owned by the World; create them with World::createObject or by instantiating a
// template, destroy them with World::destroy (deferred to the end of the frame, children
// included). Keep Handle<Object> across frames, never raw pointers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "component.h"
#include "handle.h"
#include "math.h"
#include "pool.h"

namespace vrinko {

class Object;
class World;
struct Scene;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++positionWrites_;
  }
  // How many times the position was set (locally or in world space) since the object was made:
  // lets an interface rectangle tell a move by code from the place it was built with.
  std::uint32_t positionWrites() const { return positionWrites_; }
  Vec3 localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  float localRotationZ() const { return localEuler_.z; }
  void setLocalRotationZ(float deg) { localEuler_.z = deg; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  void setLocalScale(float uniform) { localScale_ = {uniform, uniform, uniform}; }

  // World space: position, z rotation (degrees) and a per-axis scale (lossy under rotation,
  // which the game does not combine with non-uniform scale).
  Vec3 position() const;
  void setPosition(Vec3 p);
  float rotationZ() const;
  void setRotationZ(float deg);
  Vec3 lossyScale() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  Object& object() const { return owner_; }
  Transform* parent() const;
  // Re-parents; with keepWorldPosition the object stays where it is on screen.
  void setParent(Transform* parent, bool keepWorldPosition = true);
  void detach(bool keepWorldPosition = true) { setParent(nullptr, keepWorldPosition); }

  std::size_t childCount() const;
  Transform& child(std::size_t i) const;
  // A child by name, or a path of names separated by '/'; nullptr when not found.
  Transform* find(std::string_view path) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  void setAsFirstSibling() { setSiblingIndex(0); }

 private:
  Object& owner_;
  Vec3 localPosition_;
  std::uint32_t positionWrites_ = 0;
  Vec3 localEuler_;
  Vec3 localScale_{1, 1, 1};
};

class Object : public Anchored, public detail::PooledStorage {
 public:
  Object(World& world, std::string name);
  ~Object() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return world_; }
  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  // The path of names from the root ("Canvas/Tray/Icon_Blue").
  std::string path() const;
  Scene* scene() const;
  bool destroyRequested() const { return destroyRequested_; }

  template <class T, class... A>
  T* addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> c) { Component* r = c.get(); attach(std::move(c)); return r; }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Object* ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors, nearest first.
  template <class T>
  T* getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInParent() const {
    std::vector<T*> out;
    for (const Object* o = this; o; o = o->parent_)
      for (T* t : o->getComponents<T>()) out.push_back(t);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Transform;
  friend class World;
  friend class Component;

  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Object* ch : children_) ch->collectInChildren(out, includeInactive);
  }
  void attach(std::unique_ptr<Component> c);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  Transform transform_{*this};
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;  // the scene whose root list holds this object's root
  std::size_t registryIndex_ = 0;  // position in the world's object list
};

}  // namespace vrinko
