#pragma once
// The world: every scene object, the frame loop, time and scenes, as game code sees them.
//
// One frame (World::step), in this order (the phases are where engine systems hook in; see
// world_engine.h):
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
//
// This header is the game's side. The engine's side (systems, installing services, the time
// source, construction scopes, scene changes, the hooks objects, components and routines call)
// is WorldEngine in world_engine.h, reached through World::engine(); game code does not use it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "context_store.h"
#include "event.h"
#include "object.h"
#include "routine.h"
#include "services.h"
#include "template.h"
#include "time.h"

namespace vrinko {

enum class Phase;         // world_engine.h
struct SceneChange;       // world_engine.h
struct RoutineRecord;     // world_engine.h
class WorldEngine;

// A loaded scene: its root objects in creation order, and the game state that belongs to it
// (made on first use, destroyed after the scene's objects when the scene is unloaded).
struct Scene {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  std::vector<Object*> roots;
  ContextStore context;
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
  // Builds the template's tree beneath parent where none of it wakes (under an inactive holder),
  // lets `look` read it and removes it again before returning: how a copy placed there would
  // look, asked ahead of placing one. Nothing in it runs awake, onEnable, start or onDestroy.
  void preview(const ObjectTemplate& tmpl, Object* parent, const std::function<void(Object& root)>& look);
  // Deferred to the end of the frame; children included.
  void destroy(Object* obj);
  void destroy(Component* c);
  // Keeps a root object (and its subtree) across scene changes.
  void dontDestroyOnLoad(Object* obj);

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
  std::size_t objectCount() const { return objects_.size(); }

  // --- scenes ---
  Scene& activeScene() { return *active_; }
  const Scene& activeScene() const { return *active_; }

  // --- time and the frame ---
  const Time& time() const { return time_; }
  Time& mutableTime() { return time_; }
  // One frame, in the order above. The runtime calls it once per frame; tests step by hand.
  void step();
  void stepFrames(std::uint64_t n) { for (std::uint64_t i = 0; i < n; ++i) step(); }
  // Steps until game time has advanced by at least this many seconds.
  void stepSeconds(double seconds);

  // --- application ---
  // Asks the runtime to end the session after this frame.
  void requestQuit() { quitRequested_ = true; }
  // The application's quitting notification: its listeners run once when the application quits,
  // after every component's onApplicationQuit (main thread).
  Event<>& quitting() { return quitting_; }
  // Engine services (audio, input, store, ...), to look up; null when not installed.
  const Services& services() const { return services_; }
  // Game state of the whole run (for example the objects kept across scenes), one value of each
  // type, made on first use; destroyed with the world, after its objects.
  ContextStore& context() { return context_; }

  // The engine's side of this world (world_engine.h).
  WorldEngine engine();

 private:
  friend class WorldEngine;

  // --- the engine's side, published by WorldEngine (see there for what each does) ---
  void destroyImmediate(Object* obj);
  void beginConstruction();
  void endConstruction();
  void requestSceneChange(SceneChange change);
  bool changeSceneNow(SceneChange change);
  std::uint64_t addSystem(Phase phase, std::function<void()> fn);
  void removeSystem(std::uint64_t id);
  void setTimeSource(std::unique_ptr<TimeSource> ts);
  void notifyPause(bool paused);
  void notifyQuit();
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

  struct Timer {
    double deadline;
    std::uint64_t seq;
    std::uint64_t routineId;               // 0 for a scheduled call
    Routine::Handle leaf;                   // the coroutine frame to resume
    AnchorRef owner;                        // a scheduled call's owner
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
  bool owns(const Object* o) const;
  void freeObject(Object* o);
  void finishRoutine(RoutineRecord* r);
  void compactComponentList();
  void removeFromLive(Component& c);

  std::unique_ptr<TimeSource> timeSource_;
  Time time_;
  Services services_;
  ContextStore context_;
  std::vector<std::unique_ptr<Object>> objects_;  // every object; each knows its own index
  std::vector<Component*> live_;           // every component, in attach order (null = removed)
  std::vector<Component*> startQueue_;
  bool liveDirty_ = false;
  Scene persistent_;
  std::unique_ptr<Scene> active_;
  int nextSceneHandle_ = 1;
  std::unique_ptr<SceneChange> pendingScene_;  // a requested change, carried out at step 10
  std::vector<Handle<Object>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  int constructionDepth_ = 0;
  std::vector<Handle<Object>> constructed_;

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
    std::function<void()> fn;
  };
  std::vector<System> systems_;
  std::uint64_t nextSystemId_ = 1;
  bool quitRequested_ = false;
  Event<> quitting_;
  World* previousCurrent_ = nullptr;
};

}  // namespace vrinko
