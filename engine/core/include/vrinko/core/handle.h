#pragma once
// Weak handles to scene objects and components.
//
// Game code never keeps a raw pointer to another object across frames: it keeps a Handle, which
// reports when its target is gone ("if the performer object still exists"). Every object and
// component owns one shared Anchor; destruction clears it, so every handle to it reads empty from
// then on. A handle is cheap to copy (one shared_ptr) and never dangles.
#include <memory>
#include <type_traits>

namespace vrinko {

namespace detail {
struct Anchor {
  void* target = nullptr;  // cleared when the object or component is destroyed
};
}  // namespace detail

// Base for everything a handle may point at.
class Anchored {
 public:
  Anchored() : anchor_(std::make_shared<detail::Anchor>()) { anchor_->target = this; }
  Anchored(const Anchored&) = delete;
  Anchored& operator=(const Anchored&) = delete;
  virtual ~Anchored() { anchor_->target = nullptr; }

  const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

 protected:
  // Called by the world at the moment of destruction, before any destructor runs, so that
  // handles read empty while the owner's other parts are being torn down.
  void releaseAnchor() { anchor_->target = nullptr; }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: an empty handle reads like null
  Handle(T* target) {        // NOLINT: taking a handle of a live object is the common case
    if (target) {
      anchor_ = static_cast<const Anchored*>(target)->anchor();
      ptr_ = target;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}  // NOLINT

  // The target, or nullptr once it has been destroyed.
  T* get() const { return anchor_ && anchor_->target ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { anchor_.reset(); ptr_ = nullptr; }

  // Identity comparison: two handles are equal when they were taken of the same target
  // (an expired handle still equals other handles of the same, now gone, target).
  template <class U>
  bool operator==(const Handle<U>& o) const { return anchor_ == o.anchorPtr(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  const std::shared_ptr<detail::Anchor>& anchorPtr() const { return anchor_; }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
  T* ptr_ = nullptr;
};

template <class T>
Handle<T> handleOf(T* target) { return Handle<T>(target); }

}  // namespace vrinko
