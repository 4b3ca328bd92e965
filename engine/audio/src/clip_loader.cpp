/*
 * Queues clips under a mutex for a single worker thread, which takes them in request order and
 * loads each one with the lock released.
 */
#include "clip_loader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "vrinko/audio/audio_clip.h"

namespace vrinko::audio {

namespace {

class ClipLoader {
 public:
  ~ClipLoader() {
    {
      // The flag changes under the lock so the worker cannot miss it between testing its condition
      // and going to sleep. Waiting clips are dropped, but the join still waits for a load in
      // progress.
      std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  void request(std::weak_ptr<const AudioClip> clip) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      queue_.push_back(std::move(clip));
      if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      std::weak_ptr<const AudioClip> next = std::move(queue_.front());
      queue_.pop_front();
      // Released during the load, so request() never waits for a decode to finish.
      lock.unlock();
      if (auto clip = next.lock()) clip->ensureLoaded();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::weak_ptr<const AudioClip>> queue_;
  bool stopping_ = false;
  std::thread worker_;
};

ClipLoader& loader() {
  static ClipLoader instance;
  return instance;
}

}  // namespace

void requestDecode(std::weak_ptr<const AudioClip> clip) { loader().request(std::move(clip)); }

}  // namespace vrinko::audio
