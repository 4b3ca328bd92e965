#include "audio_clock_time_source.h"

#include <algorithm>
#include <cmath>

namespace vrinko {

AudioClockTimeSource::AudioClockTimeSource(std::shared_ptr<CallbackClock> clock, int rate, int bufferFrames)
    : clock_(std::move(clock)), rate_(rate), period_(bufferFrames / static_cast<double>(rate)),
      startNs_(steadyNanos()) {}

double AudioClockTimeSource::realTime() { return static_cast<double>(steadyNanos() - startNs_) * 1e-9; }

double AudioClockTimeSource::audioSeconds() const {
  const std::int64_t frames = clock_->frames.load(std::memory_order_acquire);
  const std::int64_t at = clock_->nanos.load(std::memory_order_acquire);
  if (at == 0) return 0;
  // The device's buffer may have grown since this clock was made.
  const int buffer = clock_->bufferFrames.load(std::memory_order_relaxed);
  const double period = buffer > 0 ? buffer / rate_ : period_;
  // The callback renders a buffer ahead; between callbacks the device moves on by wall time, at
  // most one buffer, so the estimate is continuous and never passes what has been rendered.
  const double since = std::min(static_cast<double>(steadyNanos() - at) * 1e-9, period);
  return static_cast<double>(frames) / rate_ - period + since;
}

double AudioClockTimeSource::frameTime(std::uint64_t frameIndex) {
  const std::int64_t now = steadyNanos();
  const double audio = audioSeconds();
  if (frameIndex == 0 || lastNs_ == 0) {
    // Game time 0 is this output sample; scheduling adds the origin back.
    clock_->origin.store(std::max<std::int64_t>(0, std::llround(audio * rate_)), std::memory_order_release);
    lastNs_ = now;
    game_ = 0;
    return 0;
  }
  const double dt = static_cast<double>(now - lastNs_) * 1e-9;
  lastNs_ = now;
  double next = game_ + dt;
  if (clock_->running.load()) {
    const double target = audio - static_cast<double>(clock_->origin.load()) / rate_;
    const double err = target - next;
    if (err > 0.1) {
      next = target;  // far behind the device (a long stall): catch up at once
    } else {
      // Slew towards the device by a tenth of the gap a frame, never more than half a frame's
      // step, so frame times stay smooth while the two clocks stay locked.
      next += std::clamp(err * 0.1, -0.5 * dt, 0.5 * dt);
    }
  }
  game_ = std::max(game_, next);
  return game_;
}

}  // namespace vrinko
