#pragma once
// Component: a piece of behaviour attached to a scene object.
//
// Hooks, in the order the world calls them (see world.h for the frame):
//   attached()    once, right after the component is added to its object, before a scene's
//                 fields are read into it and before awake; only its object and transform may
//                 be used (the engine's own components note what they were given).
//   awake()       once, when the object is first active in the hierarchy after the component was
//                 added (for a scene or template: after every object and field of it is built, in
//                 hierarchy order). Other components of the same scene may not have run awake yet.
//   onEnable()    each time the component becomes effectively active (enabled, and its object
//                 active in the hierarchy); right after awake the first time.
//   start()       once, at the start step of the frame after it was first enabled, before its
//                 first update. Every awake of the same scene has run.
//   update()      every frame while effectively active and started.
//   lateUpdate()  every frame after routines, animation and tweens.
//   onDisable()   each time it stops being effectively active; its routines have been stopped.
//   onDestroy()   once, when it (or its object) is destroyed at the end of the frame; only if
//                 awake ran. Handles to it read empty once it returns.
//   onApplicationPause(bool paused), onApplicationQuit(): application notifications.
// No override needs to call the base version.
#include <functional>
#include <string>
#include <string_view>

#include "handle.h"
#include "pool.h"
#include "routine.h"

namespace vrinko {

class Object;
class Transform;
class World;
struct TypeInfo;

class Component : public Anchored, public detail::PooledStorage {
 public:
  Component() = default;
  ~Component() override = default;

  virtual void attached() {}
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationQuit() {}

  Object& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, and the object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Runs the routine up to its first wait and keeps it until it ends, this component is
  // disabled or destroyed, or it is stopped.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle h);
  void stopAllRoutines();

  // Runs fn once after delay seconds of game time (from the current due time). Dropped when
  // this component's object is destroyed first; not stopped by disabling.
  void invoke(std::function<void()> fn, double delaySeconds);
  // Schedules one of this component's operations by its registered name.
  void invoke(const std::string& operation, double delaySeconds);
  void cancelInvokes();

  // The registered type of this component (nullptr for unregistered test components).
  const TypeInfo* typeInfo() const;
  std::string typeName() const;

 private:
  friend class World;
  friend class Object;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool activeState_ = false;   // onEnable delivered and not yet matched by onDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  std::size_t liveIndex_ = 0;  // position in the world's update list
};

}  // namespace vrinko
