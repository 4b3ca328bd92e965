/*
 * Connects coroutines to the world that schedules them. A routine awaiting another passes on its
 * record and starts it at once, and the child's final suspend resumes the parent. The wait types
 * park the innermost suspended coroutine with its world, which resumes it later.
 */
#include "vrinko/core/routine.h"

#include <exception>

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A child hands control straight back to the parent that awaited it.
  if (auto c = h.promise().continuation) return c;
  // With no parent, control returns to whoever resumed the routine.
  return std::noop_coroutine();
}

// The error is logged and not rethrown, so the routine ends normally and an awaiting parent
// carries on.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::error(std::string("A routine stopped on an error: ") + e.what());
  } catch (...) {
    Log::error("A routine stopped on an unknown error");
  }
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  h_.promise().continuation = parent;
  // Sharing the record lets waits inside the child count under the same routine id, so stopping
  // that id covers them too.
  h_.promise().record = parent.promise().record;
  return h_;
}

// An empty handle counts as not running.
bool RoutineHandle::running() const { return world_ && id_ && world_->engine().routineRunning(id_); }
void RoutineHandle::stop() const { if (world_ && id_) world_->engine().stopRoutine(id_); }

namespace {
// The world of the component that started the routine: two worlds side by side (tests) each
// keep their own waits.
WorldEngine worldOf(std::coroutine_handle<Routine::promise_type> h) {
  if (const RoutineRecord* r = h.promise().record; r && r->owner) return r->owner->world().engine();
  return World::get().engine();
}
}  // namespace

namespace wait {
void seconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) { worldOf(h).waitSeconds(h, s); }
void realSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) { worldOf(h).waitRealSeconds(h, s); }
void nextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) { worldOf(h).waitNextFrame(h); }
void endOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) { worldOf(h).waitEndOfFrame(h); }
void until::await_suspend(std::coroutine_handle<Routine::promise_type> h) { worldOf(h).waitUntil(h, pred); }
void routineEnd::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  // The condition keeps its own copy of the handle. An empty or finished target ends the wait at
  // the next check.
  RoutineHandle t = target;
  worldOf(h).waitUntil(h, [t] { return !t.running(); });
}
}  // namespace wait

}  // namespace vrinko
