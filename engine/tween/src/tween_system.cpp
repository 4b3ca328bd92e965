/*
 * Keeps a world's tweens as shared records in one TweenSystem service and advances them once a
 * frame in the Tweens phase. A TweenHandle refers weakly to the same record, so its setters change
 * what the next step reads, and do nothing once the record is gone. Stopping only sets a dead
 * flag; the step erases flagged records after its callbacks have run.
 */
#include "tween_system.h"

#include <cmath>
#include <limits>

#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {

// Measured on a scale where 0 is the start and 1 the end. BackAndForth ends at 0 after 4 cycles
// and at 1 after 3; Incremental ends at 3 after 3.
double TweenRecord::endPosition() const {
  const int n = timing.cycles < 0 ? 1 : timing.cycles;
  switch (timing.cycleMode) {
    case CycleMode::Restart: return 1;
    case CycleMode::BackAndForth: return n % 2 == 0 ? 0 : 1;
    case CycleMode::Incremental: return n;
  }
  return 1;
}

void TweenRecord::writeEnd() {
  // The step calls this every frame of the end delay, so the flag keeps it to one write.
  if (endWritten) return;
  endWritten = true;
  // Completing a tween during its start delay still runs its start step before the end is written.
  if (!begun) {
    begun = true;
    if (begin) begin();
  }
  if (write) write(endPosition(), 1.0, static_cast<double>(timing.duration) * std::max(1, timing.cycles));
}

namespace {
// The curve position within cycle `cycle` at progress p of that cycle.
double curve(const TweenTiming& t, long long cycle, double p) {
  switch (t.cycleMode) {
    case CycleMode::Restart: return ease(t.ease, p);
    case CycleMode::BackAndForth: return cycle % 2 == 0 ? ease(t.ease, p) : ease(t.ease, 1 - p);
    case CycleMode::Incremental: return static_cast<double>(cycle) + ease(t.ease, p);
  }
  return p;
}
}  // namespace

TweenSystem& TweenSystem::of(World& world) {
  if (auto* s = world.services().get<TweenSystem>()) return *s;
  auto sys = std::make_shared<TweenSystem>();
  world.engine().services().set<TweenSystem>(sys);
  World* w = &world;
  world.engine().addSystem(Phase::Tweens, [w] {
    if (auto* s = w->services().get<TweenSystem>()) s->step(*w);
  });
  return *sys;
}

void Tween::install(World& world) { TweenSystem::of(world); }

std::shared_ptr<TweenRecord> TweenSystem::add(World& world, const Anchored& owner) {
  auto r = std::make_shared<TweenRecord>();
  r->owner = owner.anchor();
  r->world = &world;
  // Both clocks are recorded because setUnscaledTime may choose the other one after creation.
  r->createdScaled = world.time().dueTime();
  r->createdReal = world.time().realtimeSinceStartup;
  tweens_.push_back(r);
  return r;
}

void TweenSystem::step(World& world) {
  // Callbacks may start or stop tweens: walk a snapshot, compact afterwards.
  const std::vector<std::shared_ptr<TweenRecord>> snapshot = tweens_;
  for (const auto& r : snapshot) {
    // An earlier callback in this same pass may have stopped it.
    if (r->dead) continue;
    if (!r->ownerAlive()) {  // the target is gone: stop quietly
      r->dead = true;
      continue;
    }
    const TweenTiming& t = r->timing;
    const double now = t.unscaledTime ? world.time().realtimeSinceStartup : world.time().time;
    const double elapsed = now - (t.unscaledTime ? r->createdReal : r->createdScaled);
    if (elapsed < t.startDelay) continue;
    if (!r->begun) {
      r->begun = true;
      if (r->begin) r->begin();
      // The start callback may have stopped the tween or destroyed its target, so check again
      // before writing.
      if (r->dead || !r->ownerAlive()) continue;
    }
    const double active = elapsed - t.startDelay;
    const double duration = t.duration;
    const double total = t.cycles < 0 ? std::numeric_limits<double>::infinity()
                                      : duration * std::max(1, t.cycles);
    // A duration of zero skips the division below and goes straight to the end value.
    if (duration > 0 && active < total) {
      // With duration 0.5 and 3 cycles, 0.7 s in gives cycle 1, p 0.4 and overall progress 0.7 /
      // 1.5.
      const auto cycle = static_cast<long long>(std::floor(active / duration));
      const double p = (active - static_cast<double>(cycle) * duration) / duration;
      if (r->write) r->write(curve(t, cycle, p), std::isinf(total) ? 0.0 : active / total, active);
      continue;
    }
    r->writeEnd();
    if (r->dead || !r->ownerAlive()) continue;
    // The end value is already written when the end delay starts; only the completion callback
    // waits for it.
    if (active >= total + t.endDelay) {
      r->dead = true;
      if (r->completed) {
        // Moved out first, so a callback that sets onComplete again does not replace the function
        // being run.
        auto fn = std::move(r->completed);
        fn();
      }
    }
  }
  std::erase_if(tweens_, [](const auto& r) { return r->dead; });
}

int TweenSystem::stopAll(const Anchored& owner) {
  int n = 0;
  for (auto& r : tweens_) {
    if (!r->dead && r->owner == owner.anchor()) {
      r->dead = true;
      ++n;
    }
  }
  return n;
}

int TweenSystem::countOf(const Anchored& owner) const {
  int n = 0;
  for (const auto& r : tweens_)
    if (!r->dead && r->owner == owner.anchor()) ++n;
  return n;
}

// --------------------------------------------------------------------- handle

bool TweenHandle::active() const {
  auto r = rec_.lock();
  return r && !r->dead && r->ownerAlive();
}

void TweenHandle::stop() {
  if (auto r = rec_.lock()) r->dead = true;
}

void TweenHandle::complete() {
  auto r = rec_.lock();
  if (!r || r->dead || !r->ownerAlive()) return;
  r->writeEnd();
  r->dead = true;
  if (r->completed) {
    auto fn = std::move(r->completed);
    fn();
  }
}

TweenHandle& TweenHandle::setEase(Ease e) {
  if (auto r = rec_.lock()) r->timing.ease = e;
  return *this;
}
TweenHandle& TweenHandle::setCycles(int cycles, CycleMode mode) {
  if (auto r = rec_.lock()) {
    r->timing.cycles = cycles;
    r->timing.cycleMode = mode;
  }
  return *this;
}
TweenHandle& TweenHandle::setDelay(double startDelay, double endDelay) {
  if (auto r = rec_.lock()) {
    r->timing.startDelay = static_cast<float>(startDelay);
    r->timing.endDelay = static_cast<float>(endDelay);
  }
  return *this;
}
TweenHandle& TweenHandle::setUnscaledTime(bool on) {
  if (auto r = rec_.lock()) r->timing.unscaledTime = on;
  return *this;
}
// Replaces the whole timing, including any ease, cycles or delay set before it.
TweenHandle& TweenHandle::setTiming(const TweenTiming& t) {
  if (auto r = rec_.lock()) r->timing = t;
  return *this;
}
TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
  if (auto r = rec_.lock()) r->completed = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::onStart(std::function<void()> fn) {
  if (auto r = rec_.lock()) {
    // After the tween's own start step (a tween from the current value reads it there).
    r->begin = [own = std::move(r->begin), fn = std::move(fn)] {
      if (own) own();
      fn();
    };
  }
  return *this;
}

}  // namespace vrinko
