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

void RasterPool::submit(Picture& picture, RasterWork work, Priority priority) {
  auto task = std::make_shared<RasterTask>(std::move(work));
  task->result_.width = picture.width;
  task->result_.height = picture.height;
  picture.pending = task;
  if (workers_.empty()) return;  // run when finished
  {
    std::lock_guard lock(mutex_);
    (priority == Priority::Urgent ? urgent_ : priority == Priority::Soon ? soon_ : background_).push_back(task);
  }
  wake_.notify_one();
}

void RasterPool::submitBands(Picture& picture, BandWork work, int bands) {
  bands = std::clamp(bands, 1, std::max(1, picture.height));
  auto task = std::make_shared<RasterTask>(std::move(work), bands);
  task->result_.width = picture.width;
  task->result_.height = picture.height;
  task->result_.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0u);
  picture.pending = task;
  if (workers_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < bands; ++i) urgent_.push_back(task);
  }
  wake_.notify_all();
}

int RasterPool::bandsFor(int w, int h) const {
  const long pixels = static_cast<long>(w) * h;
  const long threads = static_cast<long>(workers_.size()) + 1;
  return static_cast<int>(std::clamp((pixels + kBandPixels / 2) / kBandPixels, 1L, threads));
}

int RasterPool::claim(RasterTask& t) {
  if (t.next_.load(std::memory_order_relaxed) >= t.bands_) return -1;
  const int band = t.next_.fetch_add(1, std::memory_order_acq_rel);
  return band < t.bands_ ? band : -1;
}

void RasterPool::run(RasterTask& t, int band) {
  RasterChore chore;
  if (t.bandWork_) {
    // Bands of (nearly) equal height, the first ones a row taller when the height does not divide.
    const int h = t.result_.height, base = h / t.bands_, extra = h % t.bands_;
    const int y0 = band * base + std::min(band, extra);
    const int rows = base + (band < extra ? 1 : 0);
    t.bandWork_(t.result_.pixels.data() + static_cast<std::ptrdiff_t>(y0) * t.result_.width, y0, rows);
  } else {
    chore = t.work_(t.result_);
  }
  // The thread finishing the last band sees every band's pixels (the count is handed on in
  // order) and looks the whole picture over before anyone may read it.
  if (t.unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    if (t.bandWork_) t.result_.analyse();
    t.work_ = nullptr;  // what the work held (the document) is not kept by a finished task
    t.bandWork_ = nullptr;
    {
      std::lock_guard lock(mutex_);
      t.done_.store(true, std::memory_order_release);
    }
    finished_.notify_all();
  }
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
      wake_.wait(lock, [this] {
        return stopping_ || !urgent_.empty() || !soon_.empty() || !background_.empty() || !chores_.empty();
      });
      if (stopping_) return;
      if (!urgent_.empty() || !soon_.empty() || !background_.empty()) {
        auto& queue = !urgent_.empty() ? urgent_ : !soon_.empty() ? soon_ : background_;
        task = queue.front().lock();
        queue.pop_front();
      } else {
        chore = std::move(chores_.front());
        chores_.pop_front();
      }
    }
    if (task) {
      if (const int band = claim(*task); band >= 0) run(*task, band);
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
      for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        RasterTask& t = *(*it)->pending;
        const int untaken = t.bands_ - std::min(t.bands_, t.next_.load(std::memory_order_relaxed));
        for (int i = 0; i < untaken; ++i) urgent_.push_front((*it)->pending);
      }
    }
    wake_.notify_all();
  }
  // ... and this thread takes them from the other end (every band of a picture in bands that no
  // worker has taken yet).
  for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
    for (int band; (band = claim(*(*it)->pending)) >= 0;) run(*(*it)->pending, band);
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
