#pragma once
// One worker thread that runs posted tasks in order, and optionally a periodic task while idle.
// The service layers' asynchronous calls (dependency checks, sign-in, database writes, batch
// posts) run here, so their blocking network calls never hold the frame.
//
// Stopping (the destructor) runs what was already posted, then joins: a record removed at quit
// is removed before the process ends, bounded by the calls' own time-outs.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vrinko::services {

class TaskThread {
 public:
  TaskThread();
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  void post(std::function<void()> task);
  // Runs fn every period (from the worker), between tasks; one at a time.
  void every(std::chrono::milliseconds period, std::function<void()> fn);
  // Waits until every task posted so far has run (tests, and flushes).
  void drain();

 private:
  void run();
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> tasks_;
  std::function<void()> periodic_;
  std::chrono::milliseconds period_{0};
  std::chrono::steady_clock::time_point nextPeriodic_{};
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace vrinko::services
