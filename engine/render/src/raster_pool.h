#pragma once
// Rasterising on worker threads. A picture the cache hands out may still be on its way: it has
// its size, and a task that makes its pixels. The frame that draws it finishes every such task
// first (taking queued ones onto the drawing thread, while the workers take others, so a frame
// with many new pictures rasterises them side by side); a picture asked for ahead of time (a
// performer's poses) is made in the background and is usually ready before any frame needs it.
// Either way the frame draws the very pixels it would have rasterised itself. A big picture may be
// made in bands of rows instead, each band a task of its own for any thread, so one picture a
// frame waits for is made by all threads at once.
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
// Fills `rows` rows of a picture from row `y0` on: `pixels` points at row y0 (rows are the
// picture's width apart), cleared to transparent.
using BandWork = std::function<void(std::uint32_t* pixels, int y0, int rows)>;

class RasterTask {
 public:
  explicit RasterTask(RasterWork work) : work_(std::move(work)) {}
  RasterTask(BandWork work, int bands) : bandWork_(std::move(work)), bands_(bands), unfinished_(bands) {}
  bool done() const { return done_.load(std::memory_order_acquire); }

 private:
  friend class RasterPool;
  RasterWork work_;
  BandWork bandWork_;
  int bands_ = 1;
  std::atomic<int> next_{0};  // the next band (or the one task) nobody has taken yet
  std::atomic<int> unfinished_{1};  // bands not finished yet
  std::atomic<bool> done_{false};    // every band finished, and the picture looked over
  Picture result_;  // filled by whoever runs the task, moved into the picture when finished
};

class RasterPool {
 public:
  // `workers` threads besides the drawing one (0: everything runs when it is finished).
  explicit RasterPool(int workers);
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // How soon a picture is wanted: a frame is about to draw it; a frame a moment away will show it
  // (what a drop in progress places); some time later (a performer's poses for its loops).
  enum class Priority { Background, Soon, Urgent };
  // Gives `picture` (its width and height set, no pixels yet) a task that rasterises it. Tasks are
  // taken urgent ones first, then soon ones, then background ones, each in the order asked.
  void submit(Picture& picture, RasterWork work, Priority priority);
  void submit(Picture& picture, RasterWork work, bool urgent) {
    submit(picture, std::move(work), urgent ? Priority::Urgent : Priority::Background);
  }
  // The same in `bands` bands of rows (at most the picture's height), urgent: the workers and the
  // thread that finishes the picture each take bands until none is left.
  void submitBands(Picture& picture, BandWork work, int bands);
  // A band count for a picture of w x h pixels: about a million pixels a band, at most one a
  // thread. Each band costs a fixed part besides its pixels (librsvg clears a layer the size of
  // the whole drawn picture for every element drawn with an opacity: some 13 ms for a 1080p
  // stage's background), so thin bands cost more than they save.
  int bandsFor(int w, int h) const;
  static constexpr long kBandPixels = 1L << 20;
  // Makes every picture in `pictures` ready: its task run here if no worker has started it,
  // waited for otherwise. Runs on the drawing thread only.
  void finish(const std::vector<Picture*>& pictures);
  // Work for idle workers (writing a raster to disk), holding `bytes` of memory until done:
  // refused when there are no workers or too much is held already. Work not started when the
  // pool goes is dropped.
  bool postChore(std::function<void()> chore, std::size_t bytes);
  static constexpr std::size_t kMostChoreBytes = 4u << 20;
  static int defaultWorkers();
  int workers() const { return static_cast<int>(workers_.size()); }

 private:
  // The band (0 for a task of one) this thread is to make, or -1 when all are taken.
  static int claim(RasterTask& t);
  void run(RasterTask& t, int band);
  void workerLoop();

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  // Weak: a picture dropped before its task ran takes the task with it, and nobody makes it.
  std::deque<std::weak_ptr<RasterTask>> urgent_, soon_, background_;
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
