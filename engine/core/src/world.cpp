// The world: object lifetimes, activity, the frame order, routines and scene changes.
// The whole frame order lives here (World::step), so that it can be read in one place.
#include "vrinko/core/world.h"

#include "vrinko/core/world_engine.h"

#include <algorithm>
#include <unordered_set>

#include "vrinko/core/log.h"

namespace vrinko {

namespace {
World* g_current = nullptr;
}

World::World(std::unique_ptr<TimeSource> ts)
    : timeSource_(ts ? std::move(ts) : std::make_unique<FixedStepTimeSource>(60.0)),
      active_(std::make_unique<Scene>()) {
  persistent_.name = "DontDestroyOnLoad";
  persistent_.handle = -1;
  active_->handle = nextSceneHandle_++;
  active_->name = "Untitled";
  previousCurrent_ = g_current;
  g_current = this;
}

World::~World() {
  // Routines first (their frames refer to components), then every object, then the services,
  // which components may still use while they are destroyed. A routine still waiting owns its
  // coroutine frame (and, through it, the frames of the children it awaits): free them here.
  for (auto& [id, rec] : routines_)
    if (rec->top) rec->top.destroy();
  routines_.clear();
  std::vector<Handle<Object>> roots(active_->roots.begin(), active_->roots.end());
  roots.insert(roots.end(), persistent_.roots.begin(), persistent_.roots.end());
  for (auto& r : roots)
    if (r) destroyNow(r.get());  // (one root's onDestroy may have destroyed another)
  objects_.clear();
  active_->context.clear();
  persistent_.context.clear();
  context_.clear();
  services_.clear();
  if (g_current == this) g_current = previousCurrent_;
}

World* World::current() { return g_current; }
World& World::get() { return *g_current; }

// ---------------------------------------------------------------- objects

Object* World::createObject(std::string name, Object* parent) {
  auto obj = std::make_unique<Object>(*this, std::move(name));
  Object* raw = obj.get();
  raw->registryIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  } else {
    raw->scene_ = active_.get();
    active_->roots.push_back(raw);
  }
  if (constructionDepth_ > 0 && !parent) constructed_.emplace_back(raw);
  return raw;
}

Object* World::instantiate(const ObjectTemplate& tmpl, Object* parent) {
  beginConstruction();
  Object* root = nullptr;
  try {
    root = tmpl.build(*this, parent);
  } catch (...) {
    endConstruction();
    throw;
  }
  if (root && parent) constructed_.emplace_back(root);
  endConstruction();
  return root;
}

void World::preview(const ObjectTemplate& tmpl, Object* parent, const std::function<void(Object&)>& look) {
  Object* holder = createObject("(preview)", parent);
  holder->setActive(false);
  // The copy is gone before anything else runs, also when looking at it throws.
  struct Remove {
    World& world;
    Object* holder;
    ~Remove() { world.destroyImmediate(holder); }
  } remove{*this, holder};
  if (Object* root = instantiate(tmpl, holder)) look(*root);
}

void World::beginConstruction() { ++constructionDepth_; }

void World::endConstruction() {
  if (--constructionDepth_ > 0) return;
  // Objects destroyed right away inside the scope read empty here and are left out.
  std::vector<Object*> built;
  for (auto& h : constructed_)
    if (h) built.push_back(h.get());
  constructed_.clear();
  // Activate each built subtree once, from its top-most object, so awake runs in hierarchy order.
  std::unordered_set<Object*> set(built.begin(), built.end());
  std::vector<Handle<Object>> tops;
  std::unordered_set<Object*> seen;
  for (Object* o : built) {
    if (!seen.insert(o).second) continue;
    bool nested = false;
    for (Object* a = o->parent_; a && !nested; a = a->parent_) nested = set.count(a) > 0;
    if (!nested) tops.emplace_back(o);
  }
  for (auto& h : tops)
    if (h && !h->destroyRequested_) refreshActivity(*h);
}

void World::destroy(Object* obj) {
  if (!obj || obj->destroyRequested_) return;
  obj->destroyRequested_ = true;
  destroyQueue_.emplace_back(obj);
}

void World::destroy(Component* c) {
  if (!c || c->destroying_) return;
  componentDestroyQueue_.push_back(Handle<Component>(c));
}

void World::destroyImmediate(Object* obj) {
  if (obj && owns(obj)) destroyNow(obj);
}

void World::dontDestroyOnLoad(Object* obj) {
  if (!obj) return;
  if (obj->parent_) obj->transform_.setParent(nullptr, true);
  if (obj->scene_ == &persistent_) return;
  if (obj->scene_) {
    auto& roots = obj->scene_->roots;
    roots.erase(std::find(roots.begin(), roots.end(), obj));
  }
  obj->scene_ = &persistent_;
  persistent_.roots.push_back(obj);
}

Object* World::findObject(std::string_view name) const {
  std::vector<const Object*> stack;
  for (Object* r : rootsInOrder()) {
    stack.assign({r});
    while (!stack.empty()) {
      const Object* o = stack.back();
      stack.pop_back();
      if (o->name_ == name) return const_cast<Object*>(o);
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
  }
  return nullptr;
}

Object* World::findPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (Object* r : rootsInOrder()) {
    if (r->name_ != rootName) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform_.find(path.substr(slash + 1))) return &t->object();
  }
  return nullptr;
}

std::vector<Object*> World::rootsInOrder() const {
  std::vector<Object*> out = active_->roots;
  out.insert(out.end(), persistent_.roots.begin(), persistent_.roots.end());
  return out;
}

// ---------------------------------------------------------------- activity

void World::componentAttached(Component& c) {
  c.liveIndex_ = live_.size();
  live_.push_back(&c);
  if (constructionDepth_ == 0) deliverActivity(c, c.object_->activeInHierarchy());
  else constructed_.emplace_back(c.object_);  // activated when the construction scope closes
}

void World::componentEnabledChanged(Component& c) {
  if (constructionDepth_ == 0 && c.awoken_) deliverActivity(c, c.object_->activeInHierarchy());
}

void World::objectActiveChanged(Object& o) {
  if (constructionDepth_ == 0) refreshActivity(o);
}

// Brings a component's awake/onEnable/onDisable state in line with where it stands now.
void World::deliverActivity(Component& c, bool objectActive) {
  if (c.destroying_) return;
  if (objectActive && !c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  const bool want = objectActive && c.enabled_ && c.object_->activeInHierarchy() && !c.destroying_;
  if (want && !c.activeState_) {
    c.activeState_ = true;
    c.onEnable();
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
  } else if (!want && c.activeState_) {
    c.activeState_ = false;
    stopRoutinesOf(c);
    c.onDisable();
  }
}

// Parent first, then children in order, the way a scene file reads.
void World::refreshActivity(Object& o) {
  const bool active = o.activeInHierarchy();
  // Components may add components or children while they run: walk by index over the current
  // lists, and take a handle so an object destroyed meanwhile is not touched.
  Handle<Object> self(&o);
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    deliverActivity(*o.components_[i], active);
    if (!self) return;
  }
  std::vector<Handle<Object>> kids(o.children_.begin(), o.children_.end());
  for (auto& k : kids)
    if (k) refreshActivity(*k);
}

// ---------------------------------------------------------------- frame

void World::setTimeSource(std::unique_ptr<TimeSource> ts) { timeSource_ = std::move(ts); }

std::uint64_t World::addSystem(Phase phase, std::function<void()> fn) {
  systems_.push_back({nextSystemId_, phase, std::move(fn)});
  return nextSystemId_++;
}

void World::removeSystem(std::uint64_t id) {
  std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void World::runSystems(Phase p) {
  std::vector<std::function<void()>> fns;
  for (const auto& s : systems_)
    if (s.phase == p) fns.push_back(s.fn);
  for (auto& fn : fns) {
    time_.due = time_.time;
    fn();
  }
}

void World::step() {
  const std::uint64_t index = time_.frameCount;
  const double t = timeSource_->frameTime(index);
  time_.deltaTime = index == 0 ? 0.0 : t - time_.time;
  time_.smoothDeltaTime = index <= 1 ? time_.deltaTime : time_.smoothDeltaTime * 0.8 + time_.deltaTime * 0.2;
  time_.time = t;
  time_.realtimeSinceStartup = timeSource_->realTime();
  time_.frameCount = index + 1;
  time_.due = t;

  runSystems(Phase::Input);
  runSystems(Phase::PointerEvents);
  time_.due = t;
  runStarts();
  time_.due = t;
  runUpdates(false);
  runRoutines();
  runSystems(Phase::Animation);
  runSystems(Phase::Tweens);
  time_.due = t;
  runUpdates(true);
  runSystems(Phase::Render);
  time_.due = t;
  runEndOfFrame();
  runDestruction();
  runPendingScene();
  compactComponentList();
  runSystems(Phase::PostFrame);
  time_.due = t;
}

void World::stepSeconds(double seconds) {
  const double target = time_.time + seconds;
  do {
    step();
  } while (time_.time < target - 1e-9);
}

void World::runStarts() {
  std::vector<Component*> queue;
  queue.swap(startQueue_);
  std::vector<Handle<Component>> handles(queue.begin(), queue.end());
  for (auto& h : handles) {
    Component* c = h.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || c->destroying_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
    c->started_ = true;
    c->start();
  }
}

void World::runUpdates(bool late) {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (!c || !c->started_ || !c->activeState_ || c->destroying_) continue;
    if (late) c->lateUpdate(); else c->update();
  }
}

void World::removeFromLive(Component& c) {
  // A component destroyed before its first frame (a scene replaced as soon as it loaded) must
  // not stay in the start queue, which holds plain pointers.
  if (c.startQueued_) {
    std::erase(startQueue_, &c);
    c.startQueued_ = false;
  }
  if (c.liveIndex_ < live_.size() && live_[c.liveIndex_] == &c) {
    live_[c.liveIndex_] = nullptr;
    liveDirty_ = true;
  }
}

void World::compactComponentList() {
  if (!liveDirty_) return;
  std::erase(live_, nullptr);
  for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
  liveDirty_ = false;
}

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner.isActiveAndEnabled() || owner.destroying_) {
    Log::warning("A routine could not be started because its component is inactive");
    return {};
  }
  auto rec = std::make_unique<RoutineRecord>();
  rec->id = nextRoutineId_++;
  rec->owner = &owner;
  rec->top = routine.release();
  rec->top.promise().record = rec.get();
  const std::uint64_t id = rec->id;
  Routine::Handle top = rec->top;
  routines_.emplace(id, std::move(rec));
  resume(id, top, time_.due);
  return RoutineHandle(this, id);
}

namespace {
// The routine frames currently executing (a stop requested from inside waits until it yields).
std::vector<std::uint64_t> g_executing;
}

void World::resume(std::uint64_t id, Routine::Handle leaf, double due) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  {
    DueTimeScope scope(*this, due);
    g_executing.push_back(id);
    leaf.resume();
    g_executing.pop_back();
  }
  it = routines_.find(id);
  if (it == routines_.end()) return;
  RoutineRecord* rec = it->second.get();
  if (rec->finished || rec->top.done()) finishRoutine(rec);
}

void World::finishRoutine(RoutineRecord* r) {
  if (std::find(g_executing.begin(), g_executing.end(), r->id) != g_executing.end()) {
    r->finished = true;  // destroyed once its frame has suspended
    return;
  }
  Routine::Handle top = r->top;
  const std::uint64_t id = r->id;
  routines_.erase(id);
  if (top) top.destroy();
}

void World::stopRoutine(std::uint64_t id) {
  auto it = routines_.find(id);
  if (it != routines_.end()) finishRoutine(it->second.get());
}

void World::stopRoutinesOf(Component& owner) {
  std::vector<std::uint64_t> ids;
  for (auto& [id, rec] : routines_)
    if (rec->owner == &owner) ids.push_back(id);
  for (auto id : ids) stopRoutine(id);
}

bool World::routineRunning(std::uint64_t id) const {
  auto it = routines_.find(id);
  return it != routines_.end() && !it->second->finished;
}

void World::scheduleCall(Component& owner, std::function<void()> fn, double delaySeconds) {
  Timer t{time_.due + std::max(0.0, delaySeconds), timerSeq_++, 0, {}, owner.anchor(), std::move(fn)};
  timers_.push(std::move(t));
}

void World::cancelCallsOf(Component& owner) {
  // The owner is still alive, so its calls would still run: a priority queue cannot drop entries
  // from its middle, so it is rebuilt now without them. (Calls of a destroyed owner need no
  // cancelling: runRoutines skips them when they fall due.)
  std::vector<Timer> keep;
  while (!timers_.empty()) {
    Timer t = timers_.top();
    timers_.pop();
    if (t.routineId == 0 && t.owner == owner.anchor()) continue;
    keep.push_back(std::move(t));
  }
  for (auto& t : keep) timers_.push(std::move(t));
}

static std::uint64_t recordId(Routine::Handle h) { return h.promise().record ? h.promise().record->id : 0; }

void World::waitSeconds(Routine::Handle h, double seconds) {
  if (seconds <= 0) { waitNextFrame(h); return; }
  timers_.push(Timer{time_.due + seconds, timerSeq_++, recordId(h), h, {}, {}});
}

void World::waitRealSeconds(Routine::Handle h, double seconds) {
  realTimers_.push(Timer{time_.realtimeSinceStartup + std::max(0.0, seconds), timerSeq_++, recordId(h), h, {}, {}});
}

void World::waitNextFrame(Routine::Handle h) {
  // Tagged with the frame it was asked in: it resumes at a later frame's routine step.
  nextFrame_.push_back({recordId(h), h, nullptr});
  nextFrame_.back().pred = [frame = time_.frameCount, this] { return time_.frameCount > frame; };
}

void World::waitEndOfFrame(Routine::Handle h) {
  // Resumes at step 10 of this frame (or of the next one when asked during step 10).
  endOfFrame_.push_back({recordId(h), h, nullptr});
}

void World::waitUntil(Routine::Handle h, std::function<bool()> pred) {
  conditions_.push_back({recordId(h), h, std::move(pred)});
}

void World::runRoutines() {
  const double now = time_.time;
  // Timed waits and scheduled calls in due-time order; a wait that falls due again within this
  // frame (a short wait started at an earlier due time) runs in this pass too.
  while (!timers_.empty() && timers_.top().deadline <= now) {
    Timer t = timers_.top();
    timers_.pop();
    if (t.routineId != 0) {
      resume(t.routineId, t.leaf, t.deadline);
    } else {
      if (!t.owner.alive()) continue;  // its component is gone: the call is dropped
      DueTimeScope scope(*this, t.deadline);
      t.fn();
    }
  }
  const double real = time_.realtimeSinceStartup;
  while (!realTimers_.empty() && realTimers_.top().deadline <= real) {
    Timer t = realTimers_.top();
    realTimers_.pop();
    resume(t.routineId, t.leaf, time_.time);
  }
  // Next-frame waits asked in an earlier frame.
  std::vector<Waiting> due;
  std::vector<Waiting> later;
  for (auto& w : nextFrame_) (w.pred() ? due : later).push_back(std::move(w));
  nextFrame_.swap(later);
  for (auto& w : due) resume(w.routineId, w.leaf, time_.time);
  // Conditions.
  std::vector<Waiting> conds;
  conds.swap(conditions_);
  for (auto& w : conds) {
    if (!routines_.count(w.routineId)) continue;
    bool ok = false;
    {
      DueTimeScope scope(*this, time_.time);
      ok = w.pred();
    }
    if (ok) resume(w.routineId, w.leaf, time_.time);
    else conditions_.push_back(std::move(w));
  }
}

void World::runEndOfFrame() {
  std::vector<Waiting> due;
  due.swap(endOfFrame_);
  for (auto& w : due) resume(w.routineId, w.leaf, time_.time);
}

// ---------------------------------------------------------------- destruction

void World::runDestruction() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Handle<Component>> comps;
    comps.swap(componentDestroyQueue_);
    for (auto& h : comps) {
      Component* c = h.get();
      if (!c) continue;  // its object went first
      Object& o = *c->object_;
      if (c->activeState_) { c->activeState_ = false; stopRoutinesOf(*c); c->onDisable(); }
      stopRoutinesOf(*c);
      if (c->awoken_) c->onDestroy();
      cancelCallsOf(*c);
      removeFromLive(*c);
      std::erase_if(o.components_, [c](const auto& p) { return p.get() == c; });
    }
    std::vector<Handle<Object>> objs;
    objs.swap(destroyQueue_);
    for (auto& h : objs)
      if (h) destroyNow(h.get());  // (empty when it went with an ancestor)
  }
}

namespace {
void collectSubtree(Object* o, std::vector<Object*>& out) {
  out.push_back(o);
  for (Object* c : o->children()) collectSubtree(c, out);
}
}  // namespace

void World::destroyNow(Object* root) {
  std::vector<Object*> subtree;
  collectSubtree(root, subtree);
  for (Object* o : subtree) o->destroyRequested_ = true;
  // onDisable for everything still active, then onDestroy, parents first.
  for (Object* o : subtree) {
    for (auto& c : o->components_) {
      if (c->activeState_) {
        c->activeState_ = false;
        stopRoutinesOf(*c);
        c->onDisable();
      }
    }
  }
  for (Object* o : subtree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      stopRoutinesOf(*c);
      c->destroying_ = true;
      if (c->awoken_) c->onDestroy();
    }
  }
  unlinkObject(root);
  for (Object* o : subtree) {
    for (auto& c : o->components_) {
      removeFromLive(*c);
    }
  }
  // Children are owned by the world, not by their parent: free each one, deepest first.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    (*it)->children_.clear();
    freeObject(*it);
  }
}

bool World::owns(const Object* o) const {
  return o->registryIndex_ < objects_.size() && objects_[o->registryIndex_].get() == o;
}

void World::freeObject(Object* o) {
  // Out of the list first, then destroyed: nothing running in a destructor sees a half-freed list.
  const std::size_t i = o->registryIndex_;
  std::unique_ptr<Object> dying = std::move(objects_[i]);
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->registryIndex_ = i;
  }
  objects_.pop_back();
}

void World::unlinkObject(Object* o) {
  if (o->parent_) {
    auto& sib = o->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    o->parent_ = nullptr;
  } else if (o->scene_) {
    auto& roots = o->scene_->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
    o->scene_ = nullptr;
  }
}

// ---------------------------------------------------------------- scenes

void World::requestSceneChange(SceneChange change) { pendingScene_ = std::make_unique<SceneChange>(std::move(change)); }

void World::runPendingScene() {
  if (!pendingScene_) return;
  SceneChange change = std::move(*pendingScene_);
  pendingScene_.reset();
  changeSceneNow(std::move(change));
}

bool World::changeSceneNow(SceneChange change) {
  if (change.prepare) {
    const std::string err = change.prepare();
    if (!err.empty()) {
      Log::error(err);
      if (change.onError) change.onError(err);
      return false;
    }
  }
  // Unload: every root of the active scene goes; kept objects stay with their routines.
  std::vector<Handle<Object>> roots(active_->roots.begin(), active_->roots.end());
  for (auto& r : roots)
    if (r) destroyNow(r.get());
  auto scene = std::make_unique<Scene>();
  scene->handle = nextSceneHandle_++;
  scene->name = change.name;
  scene->path = change.path;
  scene->buildIndex = change.buildIndex;
  active_ = std::move(scene);
  if (change.build) {
    beginConstruction();
    try {
      change.build(*this);
    } catch (const std::exception& e) {
      endConstruction();
      Log::error(std::string("Scene build failed: ") + e.what());
      if (change.onError) change.onError(e.what());
      return false;
    }
    endConstruction();
  }
  if (change.onLoaded) change.onLoaded();
  return true;
}

// ---------------------------------------------------------------- application notifications

void World::notifyPause(bool paused) {
  std::vector<Handle<Component>> all(live_.begin(), live_.end());
  for (auto& h : all)
    if (h && h->awoken_) h->onApplicationPause(paused);
}

void World::notifyQuit() {
  std::vector<Handle<Component>> all(live_.begin(), live_.end());
  for (auto& h : all)
    if (h && h->awoken_) h->onApplicationQuit();
  quitting_.invoke();
}

}  // namespace vrinko
