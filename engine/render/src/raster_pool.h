#pragma once
// Rasterising on worker threads. A picture the cache hands out may still be on its way: it has
// its size, and a task that makes its pixels. The frame that draws it finishes every such task
// first (taking queued ones onto the drawing thread, while the workers take others, so a frame
// with many new pictures rasterises them side by side); a picture asked for ahead of time (a
// performer's poses) is made in the background and is usually ready before any frame needs it.
// Either way the frame draws the very pixels it would have rasterised itself.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "picture.h"

namespace vrinko::render {

// Follow-up work a rasterisation leaves for an idle worker (writing the raster to disk), and the
// memory it holds meanwhile.
struct RasterChore {
  std::function<void()> work;
  std::size_t bytes = 0;
};
// Fills the picture (its width and height set); may leave a chore.
using RasterWork = std::function<RasterChore(Picture&)>;

class RasterTask {
 public:
  explicit RasterTask(RasterWork work) : work_(std::move(work)) {}
  bool done() const { return state_.load(std::memory_order_acquire) == kDone; }

 private:
  friend class RasterPool;
  static constexpr int kQueued = 0, kRunning = 1, kDone = 2;
  std::atomic<int> state_{kQueued};
  RasterWork work_;
  Picture result_;  // filled by whoever runs the task, moved into the picture when finished
};

class RasterPool {
 public:
  // `workers` threads besides the drawing one (0: everything runs when it is finished).
  explicit RasterPool(int workers);
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // Gives `picture` (its width and height set, no pixels yet) a task that rasterises it. Urgent
  // tasks (a frame is about to draw the picture) go before background ones.
  void submit(Picture& picture, RasterWork work, bool urgent);
  // Makes every picture in `pictures` ready: its task run here if no worker has started it,
  // waited for otherwise. Runs on the drawing thread only.
  void finish(const std::vector<Picture*>& pictures);
  // Work for idle workers (writing a raster to disk), holding `bytes` of memory until done:
  // refused when there are no workers or too much is held already. Work not started when the
  // pool goes is dropped.
  bool postChore(std::function<void()> chore, std::size_t bytes);
  static constexpr std::size_t kMostChoreBytes = 4u << 20;
  static int defaultWorkers();

 private:
  bool claim(RasterTask& t);
  void run(RasterTask& t);
  void workerLoop();

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  // Weak: a picture dropped before its task ran takes the task with it, and nobody makes it.
  std::deque<std::weak_ptr<RasterTask>> urgent_, background_;
  struct Chore {
    std::function<void()> work;
    std::size_t bytes;
  };
  std::deque<Chore> chores_;
  std::size_t choreBytes_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The worker count from VRINKO_RASTER_THREADS when set (0 turns the workers off), else the default.
int rasterWorkersFromEnvironment();

}  // namespace vrinko::render
