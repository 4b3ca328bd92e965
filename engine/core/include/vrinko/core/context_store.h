#pragma once
// A type-indexed home for shared game state that belongs to a scope: one value of each type,
// made on first use and destroyed with the scope.
//
// The world has one (World::context(): state of the whole run, such as the objects kept across
// scenes), and every loaded scene has one (Scene::context(): state of that scene only, such as a
// stage's slots and its horror flag). A second world, or the next scene, starts with fresh state;
// nothing lives in process-wide statics, so two worlds side by side in one test never meet.
//
// A value is default constructed the first time it is asked for. Values are destroyed in the
// reverse order of their making, after the scope's objects are gone.
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace vrinko {

class ContextStore {
 public:
  ContextStore() = default;
  ContextStore(const ContextStore&) = delete;
  ContextStore& operator=(const ContextStore&) = delete;
  ~ContextStore() { clear(); }

  // The value of this type, made now when it does not exist yet.
  template <class T>
  T& get() {
    if (T* t = find<T>()) return *t;
    auto owned = std::make_shared<T>();
    T& ref = *owned;
    entries_.push_back({std::type_index(typeid(T)), std::shared_ptr<void>(std::move(owned))});
    return ref;
  }
  // The value of this type, or nullptr when nobody has asked for it yet.
  template <class T>
  T* find() const {
    const std::type_index key(typeid(T));
    for (const Entry& e : entries_)
      if (e.type == key) return static_cast<T*>(e.value.get());
    return nullptr;
  }
  // Every value goes, the last made first.
  void clear() {
    while (!entries_.empty()) {
      // Moved out first: a value's destructor may look at the store.
      std::shared_ptr<void> last = std::move(entries_.back().value);
      entries_.pop_back();
      last.reset();
    }
  }

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<void> value;
  };
  std::vector<Entry> entries_;
};

}  // namespace vrinko
