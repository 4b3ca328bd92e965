#pragma once
// The window's game clock, slaved to the audio device: frame times follow the device's sample
// count, smoothly, so game time and sample time never drift apart.
#include <memory>

#include "backend.h"
#include "vrinko/core/time.h"

namespace vrinko {

class AudioClockTimeSource final : public TimeSource {
 public:
  AudioClockTimeSource(std::shared_ptr<CallbackClock> clock, int rate, int bufferFrames);
  double frameTime(std::uint64_t frameIndex) override;
  double realTime() override;

  // Where the device is now, in seconds of output, between two callbacks.
  double audioSeconds() const;

 private:
  std::shared_ptr<CallbackClock> clock_;
  double rate_;
  double period_;
  std::int64_t startNs_;
  std::int64_t lastNs_ = 0;
  double game_ = 0;
};

}  // namespace vrinko
