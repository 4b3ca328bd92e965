// Silent output: a thread that renders one buffer per buffer period on the steady clock and drops
// it. Used when no audio device can be opened, so the audio clock, the game clock that follows it
// and the output filter (the recorder) keep working exactly as with a device.
#include <chrono>
#include <thread>
#include <vector>

#include "backend.h"
#include "mixer.h"
#include "vrinko/core/log.h"

namespace vrinko {

std::int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {

class SilentBackend final : public Backend {
 public:
  SilentBackend(Mixer& mixer, CallbackClock& clock, int bufferFrames)
      : mixer_(mixer), clock_(clock), bufferFrames_(bufferFrames) {
    clock_.bufferFrames.store(bufferFrames);
    clock_.running.store(true);
    thread_ = std::thread([this] { run(); });
  }
  ~SilentBackend() override { stop(); }

  void stop() override {
    quit_.store(true);
    if (thread_.joinable()) thread_.join();
    clock_.running.store(false);
  }

  std::string describe() const override { return str("silent, buffer ", bufferFrames_, " frames"); }

 private:
  void run() {
    std::vector<float> buffer(2 * static_cast<std::size_t>(bufferFrames_));
    const auto start = std::chrono::steady_clock::now();
    std::int64_t buffers = 0;
    while (!quit_.load()) {
      mixer_.renderFrames(buffer.data(), bufferFrames_);
      clock_.frames.store(mixer_.renderedFrames(), std::memory_order_release);
      clock_.nanos.store(steadyNanos(), std::memory_order_release);
      ++buffers;
      // Deadlines from the start, not from the last wake-up, so the pace never drifts.
      const auto due = start + std::chrono::nanoseconds(buffers * bufferFrames_ * 1'000'000'000LL / kAudioOutputRate);
      std::this_thread::sleep_until(due);
    }
  }

  Mixer& mixer_;
  CallbackClock& clock_;
  int bufferFrames_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Backend> openSilentBackend(Mixer& mixer, CallbackClock& clock, int bufferFrames) {
  return std::make_unique<SilentBackend>(mixer, clock, bufferFrames);
}

}  // namespace vrinko
