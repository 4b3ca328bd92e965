#pragma once
// A type-indexed locator for engine services (audio, renderer, input, store, ...).
//
// Game code looks services up through World::services(), which only reads; engine modules install
// and remove them through WorldEngine::services().
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace vrinko {

class Services {
 public:
  // The installed service of this type, or nullptr.
  template <class T>
  T* get() const {
    auto it = map_.find(std::type_index(typeid(T)));
    return it == map_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  void set(std::shared_ptr<T> s) { map_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(s)); }
  template <class T>
  void reset() { map_.erase(std::type_index(typeid(T))); }
  void clear() { map_.clear(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> map_;
};

}  // namespace vrinko
