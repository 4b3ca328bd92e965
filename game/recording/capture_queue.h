#pragma once
// CaptureQueue: the samples of a running recording, handed from the audio thread to the main
// thread without either of them ever waiting for the other's slow work.
//
// Space comes in fixed blocks of one second of stereo, made (and touched, so no page is first
// faulted in on the audio thread) by the main thread ahead of need: topUp() keeps `lead` blocks
// ready beyond what has been filled, once a frame. The audio thread only copies into blocks that
// are already published; a buffer that does not fit whole into the ready space is dropped whole
// and counted, never appended in part. The block table has room for the longest recording the
// game allows plus headroom, so its size never changes while the audio thread reads it.
//
// Stopping: stopCapture() clears the capture flag and then waits until a buffer the audio thread
// had already begun is complete (a copy of one buffer, microseconds); after it returns nothing
// more is appended until startCapture(). Only the main thread waits here, never the audio thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vrinko::game {

class CaptureQueue {
 public:
  static constexpr std::size_t kBlockSamples = 2 * 48000;  // one second of interleaved stereo
  // Blocks kept ready beyond the filled ones: how long the main thread may stall without loss.
  static constexpr std::size_t kDefaultLead = 8;
  // The recorder stops at 240 s; a little more for the frame that notices it.
  static constexpr std::size_t kDefaultMaxBlocks = 256;

  explicit CaptureQueue(std::size_t maxBlocks = kDefaultMaxBlocks, std::size_t lead = kDefaultLead);
  CaptureQueue(const CaptureQueue&) = delete;
  CaptureQueue& operator=(const CaptureQueue&) = delete;

  // --- audio thread ---
  // Appends the whole buffer while capture is on; drops it whole when the ready space is short.
  void append(const float* samples, std::size_t count) noexcept;

  // --- main thread ---
  // Makes sure `lead` blocks beyond the filled ones are ready (none beyond the table's size).
  void topUp();
  // Capture flag (recOutput): on after startCapture, off after stopCapture.
  void startCapture();
  void stopCapture();
  bool capturing() const { return capture_.load(std::memory_order_acquire); }
  // Samples appended since the last clear (exact once capture is stopped).
  std::size_t size() const { return filled_.load(std::memory_order_acquire); }
  bool empty() const { return size() == 0; }
  // Buffers dropped for want of ready space since the last clear.
  std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
  // The samples, oldest first, in contiguous runs. Capture must be stopped.
  void forEachRun(const std::function<void(const float*, std::size_t)>& fn) const;
  std::vector<float> copy() const;
  // Empties the queue (capture must be stopped). Blocks beyond the lead are retired, not freed:
  // giving 90 MB back to the system takes longer than writing the file, so it is spread over
  // later frames (releaseRetired), and a new recording takes retired blocks back first.
  void clear();
  // Frees up to `maxBlocks` retired blocks; returns how many are still retired.
  std::size_t releaseRetired(std::size_t maxBlocks);
  std::size_t readyBlocks() const { return published_.load(std::memory_order_acquire); }
  std::size_t maxBlocks() const { return table_.size(); }
  // Bytes held in blocks.
  std::size_t bytesHeld() const { return readyBlocks() * kBlockSamples * sizeof(float); }

 private:
  std::vector<std::unique_ptr<float[]>> table_;  // fixed size; entries below published_ are ready
  std::vector<std::unique_ptr<float[]>> retired_;  // main thread only
  std::size_t lead_;
  std::atomic<std::size_t> published_{0};  // blocks the audio thread may write into
  std::atomic<std::size_t> filled_{0};     // samples written (only the audio thread moves it)
  std::atomic<bool> capture_{false};
  std::atomic<bool> busy_{false};          // the audio thread is inside append
  std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace vrinko::game
