#include "game/recording/capture_queue.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace vrinko::game {

CaptureQueue::CaptureQueue(std::size_t maxBlocks, std::size_t lead)
    : table_(std::max<std::size_t>(maxBlocks, 1)), lead_(std::max<std::size_t>(lead, 1)) {
  topUp();
}

void CaptureQueue::append(const float* samples, std::size_t count) noexcept {
  // Dekker-style hand-shake with stopCapture: busy_ is raised before the flag is read, and the
  // main thread clears the flag before it reads busy_, so one of the two always sees the other.
  busy_.store(true, std::memory_order_seq_cst);
  if (capture_.load(std::memory_order_seq_cst) && count > 0) {
    const std::size_t at = filled_.load(std::memory_order_relaxed);
    const std::size_t ready = published_.load(std::memory_order_acquire) * kBlockSamples;
    if (count <= ready - std::min(at, ready)) {
      std::size_t done = 0;
      while (done < count) {
        const std::size_t pos = at + done;
        const std::size_t within = pos % kBlockSamples;
        const std::size_t n = std::min(count - done, kBlockSamples - within);
        std::memcpy(table_[pos / kBlockSamples].get() + within, samples + done, n * sizeof(float));
        done += n;
      }
      filled_.store(at + count, std::memory_order_release);
    } else {
      dropped_.fetch_add(1, std::memory_order_relaxed);
    }
  }
  busy_.store(false, std::memory_order_release);
}

void CaptureQueue::topUp() {
  const std::size_t filledBlocks = (size() + kBlockSamples - 1) / kBlockSamples;
  const std::size_t want = std::min(table_.size(), filledBlocks + lead_);
  std::size_t have = published_.load(std::memory_order_relaxed);
  while (have < want) {
    if (!table_[have] && !retired_.empty()) {
      table_[have] = std::move(retired_.back());  // its pages are already in memory
      retired_.pop_back();
    }
    if (!table_[have]) {
      // Value-initialised: every page is written here, on the main thread.
      table_[have] = std::unique_ptr<float[]>(new float[kBlockSamples]());
    }
    ++have;
    published_.store(have, std::memory_order_release);
  }
}

void CaptureQueue::startCapture() {
  topUp();
  capture_.store(true, std::memory_order_seq_cst);
}

void CaptureQueue::stopCapture() {
  capture_.store(false, std::memory_order_seq_cst);
  // A buffer already begun is finished before the caller looks at the samples.
  while (busy_.load(std::memory_order_seq_cst)) std::this_thread::yield();
}

void CaptureQueue::forEachRun(const std::function<void(const float*, std::size_t)>& fn) const {
  const std::size_t total = size();
  for (std::size_t pos = 0; pos < total;) {
    const std::size_t n = std::min(kBlockSamples, total - pos);
    fn(table_[pos / kBlockSamples].get(), n);
    pos += n;
  }
}

std::vector<float> CaptureQueue::copy() const {
  std::vector<float> out;
  out.reserve(size());
  forEachRun([&](const float* p, std::size_t n) { out.insert(out.end(), p, p + n); });
  return out;
}

void CaptureQueue::clear() {
  stopCapture();
  filled_.store(0, std::memory_order_release);
  dropped_.store(0, std::memory_order_relaxed);
  // Keep the lead ready for the next recording; give the rest back.
  const std::size_t keep = std::min(lead_, table_.size());
  published_.store(keep, std::memory_order_release);
  for (std::size_t i = keep; i < table_.size(); ++i)
    if (table_[i]) retired_.push_back(std::move(table_[i]));
}

std::size_t CaptureQueue::releaseRetired(std::size_t maxBlocks) {
  for (std::size_t n = 0; n < maxBlocks && !retired_.empty(); ++n) retired_.pop_back();
  return retired_.size();
}

}  // namespace vrinko::game
