#include "raster_pool.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vrinko::render {

int RasterPool::defaultWorkers() {
  // A few: a first frame has tens of pictures to make, and the drawing thread works too.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1;
}

int rasterWorkersFromEnvironment() {
  if (const char* v = std::getenv("VRINKO_RASTER_THREADS"); v && *v) {
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (end && *end == '\0' && n >= 0) return static_cast<int>(std::min(n, 16L));
  }
  return RasterPool::defaultWorkers();
}

RasterPool::RasterPool(int workers) {
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

RasterPool::~RasterPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void RasterPool::submit(Picture& picture, RasterWork work, bool urgent) {
  auto task = std::make_shared<RasterTask>(std::move(work));
  task->result_.width = picture.width;
  task->result_.height = picture.height;
  picture.pending = task;
  if (workers_.empty()) return;  // run when finished
  {
    std::lock_guard lock(mutex_);
    (urgent ? urgent_ : background_).push_back(task);
  }
  wake_.notify_one();
}

bool RasterPool::claim(RasterTask& t) {
  int queued = RasterTask::kQueued;
  return t.state_.compare_exchange_strong(queued, RasterTask::kRunning, std::memory_order_acq_rel);
}

void RasterPool::run(RasterTask& t) {
  RasterChore chore = t.work_(t.result_);
  t.work_ = nullptr;  // what the work held (the document) is not kept by a finished task
  {
    std::lock_guard lock(mutex_);
    t.state_.store(RasterTask::kDone, std::memory_order_release);
  }
  finished_.notify_all();
  if (chore.work) postChore(std::move(chore.work), chore.bytes);
}

bool RasterPool::postChore(std::function<void()> chore, std::size_t bytes) {
  if (workers_.empty()) return false;
  {
    std::lock_guard lock(mutex_);
    if (choreBytes_ + bytes > kMostChoreBytes) return false;
    choreBytes_ += bytes;
    chores_.push_back({std::move(chore), bytes});
  }
  wake_.notify_one();
  return true;
}

void RasterPool::workerLoop() {
  for (;;) {
    std::shared_ptr<RasterTask> task;
    Chore chore;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !urgent_.empty() || !background_.empty() || !chores_.empty(); });
      if (stopping_) return;
      if (!urgent_.empty() || !background_.empty()) {
        auto& queue = urgent_.empty() ? background_ : urgent_;
        task = queue.front().lock();
        queue.pop_front();
      } else {
        chore = std::move(chores_.front());
        chores_.pop_front();
      }
    }
    if (task) {
      if (claim(*task)) run(*task);
    } else if (chore.work) {
      chore.work();
      chore.work = nullptr;  // what it held goes before the bytes are counted free
      std::lock_guard lock(mutex_);
      choreBytes_ -= chore.bytes;
    }
  }
}

void RasterPool::finish(const std::vector<Picture*>& pictures) {
  std::vector<Picture*> waiting;
  for (Picture* p : pictures)
    if (p && p->pending) waiting.push_back(p);
  if (waiting.empty()) return;
  // Those still queued go to the front, so the workers take them next ...
  if (!workers_.empty()) {
    {
      std::lock_guard lock(mutex_);
      for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
        if (!(*it)->pending->done()) urgent_.push_front((*it)->pending);
    }
    wake_.notify_all();
  }
  // ... and this thread takes them from the other end.
  for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
    if (claim(*(*it)->pending)) run(*(*it)->pending);
  for (Picture* p : waiting) {
    if (!p->pending) continue;  // drawn twice in the frame: finished already
    RasterTask& t = *p->pending;
    if (!t.done()) {
      std::unique_lock lock(mutex_);
      finished_.wait(lock, [&t] { return t.done(); });
    }
    p->pixels = std::move(t.result_.pixels);
    p->flat = t.result_.flat;
    p->opaque = t.result_.opaque;
    p->pending.reset();
  }
}

}  // namespace vrinko::render
