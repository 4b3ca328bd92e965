#pragma once
// Routines: timed behaviour written as C++20 coroutines that wait and resume.
//
//   Routine Performer::appear() {
//     co_await wait::seconds(1.0);      // game time, counted from this callback's due time
//     co_await wait::nextFrame();
//     co_await wait::until([this] { return ready_; });
//     co_await blink();                 // start another routine and wait for it to end
//   }
//   startRoutine(appear());
//
// A routine belongs to the component that started it: it stops when that component is disabled
// or destroyed. It runs synchronously up to its first wait. Member-function routines may use
// `this` freely: the routine never outlives its component. Lambdas must not be coroutines that
// capture by reference (the lambda object dies before the routine does).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace vrinko {

class World;
class Component;
struct RoutineRecord;

class Routine {
 public:
  struct promise_type {
    RoutineRecord* record = nullptr;            // the started routine this frame belongs to
    std::coroutine_handle<> continuation;       // the parent waiting for this child, if any
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { destroy(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // co_await on a Routine starts it as a child of the current routine and waits for its end.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  void destroy() { if (h_) { h_.destroy(); h_ = {}; } }
  Handle h_;
};

// A handle to a started routine, to stop it or ask whether it still runs.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(World* w, std::uint64_t id) : world_(w), id_(id) {}
  bool running() const;
  void stop() const;
  std::uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  World* world_ = nullptr;
  std::uint64_t id_ = 0;
};

namespace wait {

// Resume after this many seconds of game time, counted from the current due time. A wait of zero
// or less resumes on the next frame.
struct seconds {
  double s;
  explicit seconds(double v) : s(v) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

// Resume after this many seconds of real time (ad pacing and timers use it).
struct realSeconds {
  double s;
  explicit realSeconds(double v) : s(v) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

// Resume at the routine step of the next frame.
struct nextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

// Resume at the end of this frame, after rendering.
struct endOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

// Resume at the first routine step in which the condition holds (checked now first).
struct until {
  std::function<bool()> pred;
  explicit until(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return pred(); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

// Resume once a started routine has ended.
struct routineEnd {
  RoutineHandle target;
  explicit routineEnd(RoutineHandle t) : target(t) {}
  bool await_ready() const { return !target.running(); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

}  // namespace wait
}  // namespace vrinko
