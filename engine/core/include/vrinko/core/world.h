#pragma once
// The world: every scene object, the frame loop, time, scenes and engine services.
//
// One frame (World::step), in this order:
//   1. Phase::Input          platform events and scripted input are read
//   2. Phase::PointerEvents  UI pointer events and collider pointer-downs are dispatched
//   3. start                 of every component enabled since the last frame
//   4. update                of every started, enabled component
//   5. routines and scheduled calls that fall due, in due-time order
//   6. Phase::Animation      state machines advance and fire clip events; state behaviours
//   7. Phase::Tweens
//   8. lateUpdate
//   9. Phase::Render
//  10. end-of-frame routines; deferred destruction; a requested scene load is carried out
//  11. Phase::PostFrame      (offline audio renders up to this frame's time)
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "object.h"
#include "routine.h"
#include "template.h"
#include "time.h"

namespace vrinko {

enum class Phase { Input, PointerEvents, Animation, Tweens, Render, PostFrame };

// A loaded scene: its root objects in creation order.
struct Scene {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  std::vector<Object*> roots;
};

// A type-indexed locator for engine services (audio, renderer, input, store, ...).
class Services {
 public:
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

struct RoutineRecord {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle top;
  bool finished = false;
};

class World {
 public:
  explicit World(std::unique_ptr<TimeSource> timeSource = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world game code runs in (the most recently created one that still exists).
  static World* current();
  static World& get();

  // --- objects ---
  // A new active object; a root of the active scene unless a parent is given.
  Object* createObject(std::string name, Object* parent = nullptr);
  // Builds the template's tree, then runs awake/onEnable over it in hierarchy order.
  Object* instantiate(const ObjectTemplate& tmpl, Object* parent = nullptr);
  // Deferred to the end of the frame; children included.
  void destroy(Object* obj);
  void destroy(Component* c);
  // Destroys right away (used when unloading scenes and by the world's own teardown).
  void destroyImmediate(Object* obj);
  // Keeps a root object (and its subtree) across scene changes.
  void dontDestroyOnLoad(Object* obj);

  // While a construction scope is open, new objects and components get no awake/onEnable;
  // when the outermost scope closes, everything built in it is activated in hierarchy order.
  void beginConstruction();
  void endConstruction();

  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (Object* root : rootsInOrder())
      if (auto* t = root->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Object* root : rootsInOrder())
      for (T* t : root->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }
  // First object with this name anywhere (active scene, then kept objects).
  Object* findObject(std::string_view name) const;
  // By path from a root: "Canvas/Tray/Icon_Blue".
  Object* findPath(std::string_view path) const;
  // The active scene's roots, then the kept objects' roots.
  std::vector<Object*> rootsInOrder() const;

  // --- scenes ---
  Scene& activeScene() { return *active_; }
  const Scene& activeScene() const { return *active_; }
  Scene& persistentScene() { return persistent_; }
  // A scene change: prepare() runs first and may refuse (the current scene then stays, and
  // onError hears why); only then is the current scene unloaded (kept objects stay) and build()
  // creates the new one, which becomes the active scene.
  struct SceneChange {
    std::string name, path;
    int buildIndex = -1;
    // Validates everything that can fail before the old scene goes; returns an error text or "".
    std::function<std::string()> prepare;
    // Builds the new scene's objects (inside a construction scope) once the old scene is gone.
    std::function<void(World&)> build;
    std::function<void(const std::string& error)> onError;
    std::function<void()> onLoaded;
  };
  void requestSceneChange(SceneChange change);
  bool sceneChangePending() const { return pendingScene_.has_value(); }
  // Carries a scene change out now (tests and start-up; the frame uses it at step 10).
  bool changeSceneNow(SceneChange change);

  // --- frame ---
  void step();
  void stepFrames(std::uint64_t n) { for (std::uint64_t i = 0; i < n; ++i) step(); }
  // Steps until game time has advanced by at least this many seconds.
  void stepSeconds(double seconds);
  const Time& time() const { return time_; }
  Time& mutableTime() { return time_; }
  TimeSource& timeSource() { return *timeSource_; }
  void setTimeSource(std::unique_ptr<TimeSource> ts);

  using SystemFn = std::function<void()>;
  // Engine modules hook into the frame here; several per phase run in the order added.
  std::uint64_t addSystem(Phase phase, std::string name, SystemFn fn);
  void removeSystem(std::uint64_t id);

  // Sets the due time for callbacks run inside the scope (animation events use it).
  class DueTimeScope {
   public:
    DueTimeScope(World& w, double due) : w_(w), saved_(w.time_.due) { w_.time_.due = due; }
    ~DueTimeScope() { w_.time_.due = saved_; }
    DueTimeScope(const DueTimeScope&) = delete;
    DueTimeScope& operator=(const DueTimeScope&) = delete;

   private:
    World& w_;
    double saved_;
  };

  // --- application notifications ---
  void notifyPause(bool paused);
  void notifyQuit();
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }

  Services& services() { return services_; }

  // --- used by components, routines and waits ---
  RoutineHandle startRoutine(Component& owner, Routine routine);
  void stopRoutine(std::uint64_t id);
  void stopRoutinesOf(Component& owner);
  bool routineRunning(std::uint64_t id) const;
  void scheduleCall(Component& owner, std::function<void()> fn, double delaySeconds);
  void cancelCallsOf(Component& owner);
  void waitSeconds(Routine::Handle h, double seconds);
  void waitRealSeconds(Routine::Handle h, double seconds);
  void waitNextFrame(Routine::Handle h);
  void waitEndOfFrame(Routine::Handle h);
  void waitUntil(Routine::Handle h, std::function<bool()> pred);
  void componentAttached(Component& c);
  void componentEnabledChanged(Component& c);
  void objectActiveChanged(Object& o);
  std::size_t objectCount() const { return objects_.size(); }

 private:
  struct Timer {
    double deadline;
    std::uint64_t seq;
    std::uint64_t routineId;               // 0 for a scheduled call
    Routine::Handle leaf;                   // the coroutine frame to resume
    std::weak_ptr<detail::Anchor> owner;   // a scheduled call's owner
    std::function<void()> fn;
    bool operator>(const Timer& o) const {
      return deadline != o.deadline ? deadline > o.deadline : seq > o.seq;
    }
  };
  struct Waiting {
    std::uint64_t routineId;
    Routine::Handle leaf;
    std::function<bool()> pred;
  };

  void refreshActivity(Object& o);
  void activateSubtree(Object& o);
  void deliverActivity(Component& c, bool parentActive);
  void runStarts();
  void runUpdates(bool late);
  void runRoutines();
  void runEndOfFrame();
  void runDestruction();
  void runPendingScene();
  void runSystems(Phase p);
  void resume(std::uint64_t routineId, Routine::Handle leaf, double due);
  void destroyNow(Object* o);
  void unlinkObject(Object* o);
  void finishRoutine(RoutineRecord* r);
  void compactComponentList();
  void removeFromLive(Component& c);

  std::unique_ptr<TimeSource> timeSource_;
  Time time_;
  Services services_;
  std::unordered_map<Object*, std::unique_ptr<Object>> objects_;
  std::vector<Component*> live_;           // every component, in attach order (null = removed)
  std::vector<Component*> startQueue_;
  bool liveDirty_ = false;
  Scene persistent_;
  std::unique_ptr<Scene> active_;
  int nextSceneHandle_ = 1;
  std::optional<SceneChange> pendingScene_;
  std::vector<Object*> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  int constructionDepth_ = 0;
  std::vector<Object*> constructed_;

  std::map<std::uint64_t, std::unique_ptr<RoutineRecord>> routines_;
  std::uint64_t nextRoutineId_ = 1;
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> realTimers_;
  std::uint64_t timerSeq_ = 0;
  std::vector<Waiting> nextFrame_;
  std::vector<Waiting> endOfFrame_;
  std::vector<Waiting> conditions_;

  struct System {
    std::uint64_t id;
    Phase phase;
    std::string name;
    SystemFn fn;
  };
  std::vector<System> systems_;
  std::uint64_t nextSystemId_ = 1;
  bool quitRequested_ = false;
  bool stepping_ = false;
  World* previousCurrent_ = nullptr;
};

}  // namespace vrinko
