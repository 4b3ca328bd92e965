#pragma once
// The engine's side of the world: what engine modules, scene builders, the runtime and the core's
// own objects, components and routines use, and game code does not.
//
//   world.engine().addSystem(Phase::Render, [&] { renderer.draw(); });
//   world.engine().services().set<Input>(input);
//
// WorldEngine is a view of one World (copy it freely, keep it no longer than the world).
#if defined(VRINKO_GAME_CODE)
#error "game code uses World (world.h); WorldEngine is the engine's side"
#endif
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "world.h"

namespace vrinko {

// Where engine systems hook into the frame (the frame order is in world.h).
enum class Phase { Input, PointerEvents, Animation, Tweens, Render, PostFrame };

// A scene change: prepare() runs first and may refuse (the current scene then stays, and onError
// hears why); only then is the current scene unloaded (kept objects stay) and build() creates the
// new one, which becomes the active scene.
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

// A started routine: its top coroutine frame and the component it belongs to.
struct RoutineRecord {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle top;
  bool finished = false;
};

// Sets the due time for callbacks run inside the scope (animation events use it).
class DueTimeScope {
 public:
  DueTimeScope(World& w, double due) : time_(w.mutableTime()), saved_(time_.due) { time_.due = due; }
  ~DueTimeScope() { time_.due = saved_; }
  DueTimeScope(const DueTimeScope&) = delete;
  DueTimeScope& operator=(const DueTimeScope&) = delete;

 private:
  Time& time_;
  double saved_;
};

class WorldEngine {
 public:
  explicit WorldEngine(World& w) : w_(w) {}

  // --- systems and services ---
  using SystemFn = std::function<void()>;
  // Engine modules hook into the frame here; several per phase run in the order added.
  std::uint64_t addSystem(Phase phase, SystemFn fn) { return w_.addSystem(phase, std::move(fn)); }
  void removeSystem(std::uint64_t id) { w_.removeSystem(id); }
  // Where modules install the services game code looks up through World::services().
  Services& services() { return w_.services_; }
  TimeSource& timeSource() { return *w_.timeSource_; }
  void setTimeSource(std::unique_ptr<TimeSource> ts) { w_.setTimeSource(std::move(ts)); }

  // --- building and unloading ---
  // While a construction scope is open, new objects and components get no awake/onEnable;
  // when the outermost scope closes, everything built in it is activated in hierarchy order.
  void beginConstruction() { w_.beginConstruction(); }
  void endConstruction() { w_.endConstruction(); }
  // Destroys right away, children included, with the same onDisable/onDestroy calls as a
  // deferred destroy (a scene build that fails takes back what it made this way).
  void destroyImmediate(Object* obj) { w_.destroyImmediate(obj); }
  // The roots kept across scene changes.
  Scene& persistentScene() { return w_.persistent_; }
  // Carried out at step 10 of the current frame.
  void requestSceneChange(SceneChange change) { w_.requestSceneChange(std::move(change)); }
  bool sceneChangePending() const { return w_.pendingScene_ != nullptr; }
  // Carries a scene change out now (tests and start-up; the frame uses it at step 10).
  bool changeSceneNow(SceneChange change) { return w_.changeSceneNow(std::move(change)); }

  // --- application notifications (from the runtime) ---
  void notifyPause(bool paused) { w_.notifyPause(paused); }
  void notifyQuit() { w_.notifyQuit(); }
  bool quitRequested() const { return w_.quitRequested_; }

  // --- used by objects, components, routines and waits ---
  RoutineHandle startRoutine(Component& owner, Routine routine) { return w_.startRoutine(owner, std::move(routine)); }
  void stopRoutine(std::uint64_t id) { w_.stopRoutine(id); }
  void stopRoutinesOf(Component& owner) { w_.stopRoutinesOf(owner); }
  bool routineRunning(std::uint64_t id) const { return w_.routineRunning(id); }
  void scheduleCall(Component& owner, std::function<void()> fn, double delaySeconds) {
    w_.scheduleCall(owner, std::move(fn), delaySeconds);
  }
  void cancelCallsOf(Component& owner) { w_.cancelCallsOf(owner); }
  void waitSeconds(Routine::Handle h, double seconds) { w_.waitSeconds(h, seconds); }
  void waitRealSeconds(Routine::Handle h, double seconds) { w_.waitRealSeconds(h, seconds); }
  void waitNextFrame(Routine::Handle h) { w_.waitNextFrame(h); }
  void waitEndOfFrame(Routine::Handle h) { w_.waitEndOfFrame(h); }
  void waitUntil(Routine::Handle h, std::function<bool()> pred) { w_.waitUntil(h, std::move(pred)); }
  void componentAttached(Component& c) { w_.componentAttached(c); }
  void componentEnabledChanged(Component& c) { w_.componentEnabledChanged(c); }
  void objectActiveChanged(Object& o) { w_.objectActiveChanged(o); }

 private:
  World& w_;
};

inline WorldEngine World::engine() { return WorldEngine(*this); }

}  // namespace vrinko
