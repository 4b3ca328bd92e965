/*
 * Plays the states of a controller, layer by layer, on the animator's object and the objects below
 * it. Clip time is computed from an anchor set when a state is entered or its speed changes, so it
 * does not depend on the size of the steps. In each step a layer fires the clip events that have
 * come due, updates the state's behaviours, fires events again and then writes the tracks. Events,
 * behaviours and property writes can run code that plays another state, swaps the controller or
 * destroys the animator, so the methods check after such calls whether they may go on.
 */
#include "vrinko/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "animation_system.h"
#include "vrinko/core/log.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {


namespace {

// A runaway guard: a tiny looping clip at a huge speed must not hang the frame.
constexpr int kMaxEventsPerStep = 100000;

enum Which { Enter, Update, Exit };


// A looping clip of zero length counts as not looping, because the pass and wrap calculations
// divide by the length.
bool loops(const AnimationClip& c) { return c.loop && c.length > 0; }

}  // namespace

void Animator::describe(TypeBuilder<Animator>& b) {
  b.field("controller", &Animator::controller);
  b.field("speed", &Animator::speed);
  // Clip events look operations up by name, so an event can call these on the animator too when
  // its argument fits.
  b.op("Play", &Animator::playByName);
  b.op("PlayIfNotPlaying", &Animator::playIfNotPlayingByName);
}

// --------------------------------------------------------------------- binding

void Animator::bindController(bool resetIfActive) {
  // Controllers are compared by address, so changing the bound one in place does not rebuild the
  // layers.
  if (bound_ == controller.get()) return;
  bound_ = controller.get();
  layers_.clear();
  if (!controller) return;
  layers_.resize(controller->layers.size());
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    Layer& l = layers_[li];
    const auto& def = controller->layers[li];
    for (const auto& st : def.states) {
      // All behaviours of a layer sit in one list, and this records where each state's begin.
      // States with 2, 0 and 1 behaviours give 0, 2, 2 and, with the closing entry after the loop,
      // 3, so state s owns the range from entry s up to entry s + 1.
      l.behaviourStart.push_back(l.behaviours.size());
      for (const auto& spec : st.behaviours) l.behaviours.push_back(spec.create());
    }
    l.behaviourStart.push_back(l.behaviours.size());
  }
  if (resetIfActive && isActiveAndEnabled()) resetToDefaults(world().time().dueTime());
}

void Animator::resetToDefaults(double due) {
  for (auto& l : layers_) l.state = -1;  // a fresh start: no exit for what played before
  Handle<Animator> self(this);
  for (std::size_t li = 0; li < layers_.size() && self; ++li) {
    enterState(li, controller->layers[li].defaultState, 0.0, due);
  }
}

// Needs a layer with a state (l.state >= 0) and layers built from the current controller.
const AnimatorState& Animator::stateOf(const Layer& l, std::size_t layer) const {
  return controller->layers[layer].states[static_cast<std::size_t>(l.state)];
}

// --------------------------------------------------------------------- state changes

void Animator::enterState(std::size_t layer, int state, double clipTime, double due) {
  if (layers_[layer].state >= 0) {
    const int old = layers_[layer].state;
    // Raised before the exit calls as well as on entry, so sampleTracks stops writing the old
    // clip's tracks.
    ++layers_[layer].generation;
    runBehaviours(layer, old, Exit, due);
    // An exit behaviour may have swapped the controller, and the state index would then belong to
    // the wrong one.
    if (bound_ != controller.get() || layer >= layers_.size()) return;
  }
  Layer& l = layers_[layer];
  const auto& st = controller->layers[layer].states[static_cast<std::size_t>(state)];
  const AnimationClip& clip = *st.clip;
  l.state = state;
  ++l.generation;
  // From here on, clip time at a world time is anchorClip + (time - anchorTime) * speed.
  l.anchorTime = due;
  l.anchorClip = clipTime;
  // A negative product is held at 0: clips do not run backwards, and the event cursor only moves
  // forward.
  l.speed = std::max(0.0, static_cast<double>(st.speed) * static_cast<double>(speed));
  l.lastAdvance = due;

  // The first event at or after the starting clip time.
  l.cursor = {};
  if (!clip.events.empty()) {
    l.cursor.done = false;
    // Starting a looping clip of length 1 at 2.5 gives pass 2. If its only event is at 0.2, that
    // pass's occurrence, 2.2, is already over, so the cursor moves on to pass 3 and the event is
    // next due at 3.2.
    l.cursor.pass = loops(clip) ? static_cast<long long>(std::floor(clipTime / clip.length)) : 0;
    const double base = static_cast<double>(l.cursor.pass) * clip.length;
    auto it = std::find_if(clip.events.begin(), clip.events.end(), [&](const ClipEvent& e) { return e.time + base >= clipTime; });
    if (it != clip.events.end()) {
      l.cursor.index = static_cast<std::size_t>(it - clip.events.begin());
    } else if (loops(clip)) {
      ++l.cursor.pass;
      l.cursor.index = 0;
    } else {
      l.cursor.done = true;
    }
  }

  // Paths are resolved once per entry, so an object added or renamed later is not picked up until
  // the state is entered again. A path that leads nowhere leaves its target empty, and sampling
  // skips that track.
  l.targets.assign(clip.tracks.size(), {});
  for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
    const std::string& path = clip.tracks[k].path;
    if (path.empty()) {
      l.targets[k].object = &object();
    } else if (Transform* t = transform().find(path)) {
      l.targets[k].object = &t->object();
    }
  }
  // Comes last because an enter behaviour may read the new state or play another one, which needs
  // the layer fully set up.
  runBehaviours(layer, state, Enter, due);
}

void Animator::play(const std::string& state, int layer, float normalizedTime) {
  bindController();
  if (!controller) {
    Log::warning(str("Animator on '", object().name(), "' has no controller: cannot play '", state, "'"));
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::warning(str("Animator on '", object().name(), "' is not active: cannot play '", state, "'"));
    return;
  }
  // Inside a clip event this is the moment the event was due, not the time of the step, so a state
  // played there loses no time.
  const double due = world().time().dueTime();
  bool found = false;
  Handle<Animator> self(this);
  for (std::size_t li = 0; li < layers_.size() && self; ++li) {
    // A negative layer means every layer that has the state.
    if (layer >= 0 && static_cast<std::size_t>(layer) != li) continue;
    const int idx = controller->layers[li].find(state);
    if (idx < 0) continue;
    found = true;
    const double length = controller->layers[li].states[static_cast<std::size_t>(idx)].clip->length;
    // A normalized time of 0.5 in a clip of 2 seconds starts at 1 second.
    enterState(li, idx, static_cast<double>(normalizedTime) * length, due);
    if (bound_ != controller.get()) return;
  }
  if (!found) Log::warning(str("Animator on '", object().name(), "': no state named '", state, "'"));
}

void Animator::playIfNotPlaying(const std::string& state, int layer) {
  bindController();
  bool allPlaying = controller != nullptr;
  bool any = false;
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    if (layer >= 0 && static_cast<std::size_t>(layer) != li) continue;
    if (controller->layers[li].find(state) < 0) continue;
    any = true;
    if (layers_[li].state < 0 || stateOf(layers_[li], li).name != state) allPlaying = false;
  }
  // One layer that has the state but is not playing it is enough to restart it on all the chosen
  // layers. When no layer has it, play() is still called and gives the warning.
  if (any && allPlaying) return;
  play(state, layer, 0);
}

// --------------------------------------------------------------------- queries

std::string Animator::currentStateName(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size() || layers_[static_cast<std::size_t>(layer)].state < 0) return {};
  return stateOf(layers_[static_cast<std::size_t>(layer)], static_cast<std::size_t>(layer)).name;
}

bool Animator::isPlaying(const std::string& state) const {
  for (std::size_t li = 0; li < layers_.size(); ++li)
    if (layers_[li].state >= 0 && stateOf(layers_[li], li).name == state) return true;
  return false;
}

bool Animator::hasState(const std::string& state, int layer) const {
  // Asks the controller itself and not the layers, so it also answers before the controller is
  // bound.
  if (!controller) return false;
  for (std::size_t li = 0; li < controller->layers.size(); ++li) {
    if (layer >= 0 && static_cast<std::size_t>(layer) != li) continue;
    if (controller->layers[li].find(state) >= 0) return true;
  }
  return false;
}

double Animator::clipTimeAt(const Layer& l, double now) const {
  // Times before the anchor count as the anchor. With an anchor at world time 10 and clip time
  // 0.5, and speed 2, a time of 11 gives 2.5. The result is not wrapped for loops.
  return l.anchorClip + std::max(0.0, now - l.anchorTime) * l.speed;
}

StateInfo Animator::infoOf(std::size_t layer, double now) const {
  StateInfo info;
  const Layer& l = layers_[layer];
  if (l.state < 0) return info;
  const auto& st = stateOf(l, layer);
  info.name = st.name;
  info.layer = static_cast<int>(layer);
  info.length = st.clip->length;
  info.speed = static_cast<float>(l.speed);
  info.loop = st.clip->loop;
  info.time = clipTimeAt(l, now);
  // A clip without length counts as completed, which also avoids dividing by zero.
  info.normalizedTime = info.length > 0 ? info.time / info.length : 1.0;
  return info;
}

StateInfo Animator::currentStateInfo(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return {};
  return infoOf(static_cast<std::size_t>(layer), world().time().time);
}

// The pointers belong to the animator and die when another controller is bound. Unlike in play(),
// a negative layer finds nothing.
std::vector<StateBehaviour*> Animator::behavioursOf(const std::string& state, int layer) {
  bindController();
  std::vector<StateBehaviour*> out;
  if (!controller || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return out;
  const int idx = controller->layers[static_cast<std::size_t>(layer)].find(state);
  if (idx < 0) return out;
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  for (std::size_t i = l.behaviourStart[static_cast<std::size_t>(idx)]; i < l.behaviourStart[static_cast<std::size_t>(idx) + 1]; ++i)
    out.push_back(l.behaviours[i].get());
  return out;
}

// --------------------------------------------------------------------- the step

bool Animator::stillRunning() const { return isActiveAndEnabled() && bound_ == controller.get(); }

void Animator::runBehaviours(std::size_t layer, int state, int which, double now) {
  if (state < 0) return;
  const Layer& l = layers_[layer];
  const std::size_t from = l.behaviourStart[static_cast<std::size_t>(state)];
  const std::size_t to = l.behaviourStart[static_cast<std::size_t>(state) + 1];
  if (from == to) return;
  // Exit reports the state being left, so its info is taken before anything changes.
  const StateInfo info = infoOf(layer, now);
  Handle<Animator> self(this);
  for (std::size_t i = from; i < to; ++i) {
    // Looked up afresh each time, since the behaviour before it may have played another state.
    // Even then the remaining behaviours are called, with the info taken at the start.
    StateBehaviour* b = layers_[layer].behaviours[i].get();
    switch (which) {
      case Enter: b->onStateEnter(*this, info); break;
      case Update: b->onStateUpdate(*this, info); break;
      default: b->onStateExit(*this, info); break;
    }
    if (!self || bound_ != controller.get()) return;
  }
}

void Animator::fireEvent(const ClipEvent& e) {
  const ArgKind kind = argKindOf(e.arg);
  // Collected as handles up front, because a receiver may add or destroy components while the
  // event is delivered.
  std::vector<Handle<Component>> receivers;
  for (Component* c : object().getComponents<Component>()) receivers.emplace_back(c);
  bool any = false;
  Handle<Animator> self(this);
  for (auto& h : receivers) {
    Component* c = h.get();
    if (!c) continue;
    const TypeInfo* info = c->typeInfo();
    // The argument's kind takes part in the lookup, so a component whose operation has the right
    // name but another kind of argument may not count as a receiver.
    const OperationInfo* op = info ? info->operation(e.function, kind) : nullptr;
    if (!op) continue;
    any = true;
    op->call(*c, e.arg);
    if (!self) return;
  }
  if (!any) Log::error(str("Animation event '", e.function, "' on '", object().name(), "' has no receiver"));
}

void Animator::processEvents(std::size_t layer, double now) {
  Handle<Animator> self(this);
  for (int guard = 0; guard < kMaxEventsPerStep; ++guard) {
    Layer& l = layers_[layer];
    if (l.state < 0 || l.cursor.done) return;
    // Keeps the clip alive while its event runs, even if the event replaces the controller.
    const std::shared_ptr<AnimationClip> clip = stateOf(l, layer).clip;
    const double occurrence = clip->events[l.cursor.index].time + static_cast<double>(l.cursor.pass) * clip->length;
    if (occurrence > clipTimeAt(l, now)) return;
    // With an anchor at world time 10 and clip time 0, and speed 2, an event at clip time 1 is due
    // at 10.5. At speed 0 only an event right at the anchor can be reached, and it is due at once.
    const double due = l.speed > 0 ? l.anchorTime + (occurrence - l.anchorClip) / l.speed : l.anchorTime;
    const ClipEvent& event = clip->events[l.cursor.index];
    // The cursor moves on before the event fires. If the event plays a state, enterState sets a
    // new cursor, and moving it afterwards would skip that state's first event.
    if (++l.cursor.index == clip->events.size()) {
      if (loops(*clip)) {
        l.cursor.index = 0;
        ++l.cursor.pass;
      } else {
        l.cursor.done = true;
      }
    }
    {
      DueTimeScope scope(world(), due);
      fireEvent(event);
    }
    // A restart inside the event leaves the rest of the old pass unfired: the loop goes on with
    // the new state's cursor, from the event's due time.
    if (!self || !stillRunning()) return;
  }
  // The cursor keeps its place, so the next call carries on with the events left over.
  Log::warning(str("Animator on '", object().name(), "': too many clip events in one frame"));
}

void Animator::sampleTracks(std::size_t layer, double now) {
  Layer& l = layers_[layer];
  if (l.state < 0) return;
  const std::shared_ptr<AnimationClip> clip = stateOf(l, layer).clip;
  if (clip->tracks.empty()) return;
  const double t = clipTimeAt(l, now);
  // At clip time 2.5 a looping clip of length 1 is sampled at 0.5, while one that does not loop
  // holds its end.
  const double local = loops(*clip) ? std::fmod(t, clip->length) : std::min(t, clip->length);
  Handle<Animator> self(this);
  // Writing a property can lead to another state being played. The targets then belong to the new
  // clip, so the old clip's track indexes no longer fit them.
  const std::uint64_t generation = l.generation;
  for (std::size_t k = 0; k < clip->tracks.size(); ++k) {
    const Track& track = clip->tracks[k];
    Object* o = layers_[layer].targets[k].object.get();
    if (!o) continue;
    void* target = track.binder->find(*o);
    if (!target) continue;
    if (track.binder->kind == ValueKind::Asset) {
      track.binder->setAsset(target, track.sampleAsset(local));
    } else {
      float v[4];
      track.sample(local, v);
      track.binder->set(target, v);
    }
    // Switching an object off may disable this animator, or its behaviours may react.
    if (!self || !stillRunning() || layers_[layer].generation != generation) return;
  }
}

void Animator::advance(double now) {
  // The controller field can be replaced without notice; this is where a step picks up the new one
  // and starts its default states.
  bindController();
  Handle<Animator> self(this);
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    {
      Layer& l = layers_[li];
      if (l.state < 0) continue;
      // A speed change takes effect from the last step: the clip time reached so far is kept.
      const double eff = std::max(0.0, static_cast<double>(stateOf(l, li).speed) * static_cast<double>(speed));
      if (eff != l.speed) {
        // If speed goes from 1 to 2 after a step at time 11 that reached clip time 1, the anchor
        // moves to 11 and 1, so time 11.5 gives clip time 2. Without the new anchor, the time
        // already played would be rescaled and the clip would jump.
        const double from = std::max(l.anchorTime, l.lastAdvance);
        l.anchorClip = clipTimeAt(l, from);
        l.anchorTime = from;
        l.speed = eff;
      }
    }
    processEvents(li, now);
    if (!self || !stillRunning()) return;
    {
      // Makes a state played by an update behaviour begin at this step's time.
      DueTimeScope scope(world(), now);
      runBehaviours(li, layers_[li].state, Update, now);
    }
    if (!self || !stillRunning()) return;
    processEvents(li, now);  // a state played by a behaviour starts now
    if (!self || !stillRunning()) return;
    // Tracks are written after events and behaviours, so the object shows the state they left
    // current.
    sampleTracks(li, now);
    if (!self || !stillRunning()) return;
    layers_[li].lastAdvance = now;
  }
}

// --------------------------------------------------------------------- lifecycle

void Animator::onEnable() {
  anim::AnimationSystem::of(world()).add(this);
  // Enabling starts every layer over in its default state.
  bindController(false);
  if (controller) resetToDefaults(world().time().dueTime());
}

void Animator::onDisable() {
  // Only looks the system up, so leaving never installs one.
  if (auto* s = world().services().get<anim::AnimationSystem>()) s->remove(this);
}

void Animator::onDestroy() {
  // Removing again after onDisable does no harm: no entry matches any more.
  if (auto* s = world().services().get<anim::AnimationSystem>()) s->remove(this);
}

}  // namespace vrinko

using vrinko::Animator;
VRINKO_COMPONENT(Animator)
