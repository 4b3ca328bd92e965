#pragma once
// Notifications between components.
//
// Event<Args...>: an ordered listener list. Listeners bound in a scene file run first, in the order
// the file lists them, then listeners added in code, in the order they were added. An invocation
// works on a snapshot: listeners added or removed while it runs do not disturb it (a listener
// removed during an invocation is still called by that invocation, one added is not).
//
// Slot<Args...>: a single callback that a listener assigns, replacing the previous one.
// Action<Args...>: a multicast action that can be added to or replaced as a whole.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vrinko {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  Event() = default;
  // Copying an event copies no listeners: listeners belong to the instance they were added to.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  ListenerId add(Fn fn, const void* owner = nullptr) {
    auto l = std::make_shared<Listener>(Listener{nextId_++, owner, std::move(fn)});
    code_.push_back(l);
    return l->id;
  }
  // Listeners bound in a scene file; they run before the code listeners.
  ListenerId addPersistent(Fn fn) {
    auto l = std::make_shared<Listener>(Listener{nextId_++, nullptr, std::move(fn)});
    persistent_.push_back(l);
    return l->id;
  }
  bool remove(ListenerId id) {
    for (auto* list : {&persistent_, &code_}) {
      for (auto it = list->begin(); it != list->end(); ++it) {
        if ((*it)->id == id) { list->erase(it); return true; }
      }
    }
    return false;
  }
  // Removes every code listener that was added with this owner.
  void removeOwner(const void* owner) {
    std::erase_if(code_, [owner](const auto& l) { return l->owner == owner; });
  }
  // Removes the code listeners; scene-bound listeners stay, as they belong to the scene.
  void removeAllListeners() { code_.clear(); }
  void clearPersistent() { persistent_.clear(); }

  std::size_t size() const { return persistent_.size() + code_.size(); }
  bool empty() const { return size() == 0; }

  void invoke(Args... args) const {
    if (empty()) return;
    // Snapshot: the lists may change while listeners run.
    std::vector<std::shared_ptr<Listener>> snapshot;
    snapshot.reserve(size());
    snapshot.insert(snapshot.end(), persistent_.begin(), persistent_.end());
    snapshot.insert(snapshot.end(), code_.begin(), code_.end());
    for (const auto& l : snapshot) l->fn(args...);
  }
  void operator()(Args... args) const { invoke(args...); }

 private:
  struct Listener {
    ListenerId id;
    const void* owner;
    Fn fn;
  };
  std::vector<std::shared_ptr<Listener>> persistent_;
  std::vector<std::shared_ptr<Listener>> code_;
  ListenerId nextId_ = 1;
};

template <class... Args>
class Slot {
 public:
  using Fn = std::function<void(Args...)>;
  Slot& operator=(Fn fn) { fn_ = std::move(fn); return *this; }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  void reset() { fn_ = nullptr; }
  // Calls the assigned callback, if any.
  void invoke(Args... args) const {
    if (fn_) {
      auto keep = fn_;  // the callback may reassign the slot while it runs
      keep(args...);
    }
  }
  void operator()(Args... args) const { invoke(args...); }

 private:
  Fn fn_;
};

template <class... Args>
class Action {
 public:
  using Fn = std::function<void(Args...)>;
  void add(Fn fn) { event_.add(std::move(fn)); }
  void replace(Fn fn) { event_.removeAllListeners(); event_.add(std::move(fn)); }
  void clear() { event_.removeAllListeners(); }
  bool empty() const { return event_.empty(); }
  void invoke(Args... args) const { event_.invoke(args...); }
  void operator()(Args... args) const { invoke(args...); }

 private:
  Event<Args...> event_;
};

}  // namespace vrinko
