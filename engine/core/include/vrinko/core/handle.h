#pragma once
// Weak handles to scene objects and components.
//
// Game code never keeps a raw pointer to another object across frames: it keeps a Handle, which
// reports when its target is gone ("if the performer object still exists"). Every object and
// component holds one slot in the process's anchor table. A slot carries a generation number; a
// handle remembers the slot and the generation it was taken at. Destruction moves the slot to the
// next generation, so every handle of the old target reads empty from then on, even after the
// slot has been handed to a new object. A handle is two words plus the target pointer, copied
// without any reference counting, and never dangles.
//
// The table, like the world, belongs to the game thread.
#include <cstdint>
#include <type_traits>

namespace vrinko {

namespace detail {
// generation[i] is slot i's current generation. Slot 0 is never handed out: empty references
// point at it with generation 0, which no slot ever has, so they never resolve.
extern const std::uint32_t* g_anchorGenerations;
}  // namespace detail

// A weak reference to an anchor slot at one generation: alive until its target is destroyed.
class AnchorRef {
 public:
  AnchorRef() = default;
  bool alive() const { return detail::g_anchorGenerations[index_] == generation_; }
  bool operator==(const AnchorRef& o) const = default;

 private:
  friend class Anchored;
  AnchorRef(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// Base for everything a handle may point at.
class Anchored {
 public:
  Anchored();
  Anchored(const Anchored&) = delete;
  Anchored& operator=(const Anchored&) = delete;
  virtual ~Anchored() { releaseAnchor(); }

  // Stays the same for the whole life of the target; once the target is gone it no longer reads
  // alive, but still equals every other reference taken of it.
  AnchorRef anchor() const { return anchor_; }

 protected:
  // Empties every handle of this target at once. The destructor does it at the latest; an owner
  // calls it earlier when its handles must read empty while its other parts are torn down (an
  // object releases its own before its components are destroyed). Calling it twice is harmless.
  void releaseAnchor() {
    if (anchor_.alive()) retire(anchor_.index_);
  }

 private:
  static void retire(std::uint32_t index);
  AnchorRef anchor_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: an empty handle reads like null
  Handle(T* target) {        // NOLINT: taking a handle of a live object is the common case
    if (target) {
      ref_ = static_cast<const Anchored*>(target)->anchor();
      ptr_ = target;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}  // NOLINT

  // The target, or nullptr once it has been destroyed.
  T* get() const { return ref_.alive() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return ref_.alive(); }
  bool alive() const { return ref_.alive(); }
  void reset() { ref_ = {}; ptr_ = nullptr; }

  // Identity comparison: two handles are equal when they were taken of the same target
  // (an expired handle still equals other handles of the same, now gone, target).
  template <class U>
  bool operator==(const Handle<U>& o) const { return ref_ == o.anchorRef(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  AnchorRef anchorRef() const { return ref_; }

 private:
  AnchorRef ref_;
  T* ptr_ = nullptr;
};

template <class T>
Handle<T> handleOf(T* target) { return Handle<T>(target); }

}  // namespace vrinko
