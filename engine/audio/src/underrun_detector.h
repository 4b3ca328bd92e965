#pragma once
// Finds the device's underruns from the audio thread alone: SDL does not pass on the sound
// server's underflow reports, but a device that ran dry shows as wall time that moved on further
// than the frames handed to it can account for. At each callback the device can have played at
// most (now - anchor) * rate frames; when that is more than was written, the device played
// silence for the difference, and the anchor moves on by it.
//
// A device clock slower than the steady clock moves the anchor on in steps too small to count.
// One up to kDriftPerMillion faster would build up slack that hides later underruns, so the
// device is assumed to play that much faster and the slack is worn away. The warm-up (the first
// callbacks come before the device starts playing) moves the anchor without counting.
// Audio thread only: no allocation, no locks.
#include <cstdint>

namespace vrinko {

class UnderrunDetector {
 public:
  static constexpr double kDriftPerMillion = 50;
  // The warm-up: the first callbacks, up to kWarmUpNanos after the kWarmUpCallbacks-th. A sound
  // server may take a buffer and then wait a second and more before it plays.
  static constexpr int kWarmUpCallbacks = 4;
  static constexpr std::int64_t kWarmUpNanos = 2'500'000'000;

  // Gaps shorter than `thresholdFrames` are callback jitter or clock drift, not underruns.
  UnderrunDetector(int rate, int thresholdFrames) : rate_(rate), threshold_(thresholdFrames) {}

  // At the start of a callback: the steady clock and the frames handed to the device so far.
  // Returns the frames of silence the device played since the last callback (0 when none).
  std::int64_t onCallback(std::int64_t nowNs, std::int64_t written) {
    if (++callbacks_ <= 1) {
      anchorNs_ = static_cast<double>(nowNs);
      base_ = written;
      return 0;
    }
    if (callbacks_ == kWarmUpCallbacks) warmUntilNs_ = nowNs + kWarmUpNanos;
    const double elapsed = static_cast<double>(nowNs) - anchorNs_;
    const double playable = elapsed * 1e-9 * rate_ * (1 + kDriftPerMillion * 1e-6);
    const double lead = static_cast<double>(written - base_) - playable;
    if (lead >= 0) return 0;
    // The device has played all it had and then silence: from here on it is that much later.
    anchorNs_ += -lead / rate_ * 1e9;
    if (callbacks_ <= kWarmUpCallbacks || nowNs < warmUntilNs_ || -lead < threshold_) return 0;
    return static_cast<std::int64_t>(-lead);
  }

 private:
  double rate_;
  double threshold_;
  std::int64_t callbacks_ = 0;
  std::int64_t warmUntilNs_ = 0;
  double anchorNs_ = 0;
  std::int64_t base_ = 0;
};

}  // namespace vrinko
