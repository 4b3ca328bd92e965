#include "task_thread.h"

#include <exception>
#include <string>

#include "vrinko/core/log.h"

namespace vrinko::services {

namespace {
// The seam between the service layers and their worker: a task that throws is logged and the
// worker goes on, because an exception leaving this thread would end the whole game.
void runCaught(const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& e) {
    Log::error(std::string("a service task failed: ") + e.what());
  } catch (...) {
    Log::error("a service task failed");
  }
}
}  // namespace

TaskThread::TaskThread() : thread_([this] { run(); }) {}

TaskThread::~TaskThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void TaskThread::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
}

void TaskThread::every(std::chrono::milliseconds period, std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    period_ = period;
    periodic_ = std::move(fn);
    nextPeriodic_ = std::chrono::steady_clock::now() + period;
  }
  wake_.notify_all();
}

void TaskThread::drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void TaskThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!tasks_.empty()) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      busy_ = true;
      lock.unlock();
      runCaught(task);
      lock.lock();
      busy_ = false;
      if (tasks_.empty()) idle_.notify_all();
      continue;
    }
    if (stop_) return;  // only once everything posted has run
    if (periodic_ && std::chrono::steady_clock::now() >= nextPeriodic_) {
      auto fn = periodic_;
      nextPeriodic_ = std::chrono::steady_clock::now() + period_;
      busy_ = true;
      lock.unlock();
      runCaught(fn);
      lock.lock();
      busy_ = false;
      idle_.notify_all();
      continue;
    }
    if (periodic_) wake_.wait_until(lock, nextPeriodic_);
    else wake_.wait(lock);
  }
}

}  // namespace vrinko::services
