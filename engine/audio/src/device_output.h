#pragma once
// The device side of window output: opens the default audio device (or, with one log line, the
// silent paced output when there is none), reopens it when it goes away, tries again now and
// then while there is none, counts underruns and grows the buffer when they keep coming.
//
// Every change keeps the mixer's clock: the music goes on from the sample it had reached, so
// voices already timed stay on their samples and the game clock, which follows the device, stays
// in step. A device that comes (found while there was none, or the default one again after a loss)
// plays silence until its stream runs steadily while the silent output paces the clock, then takes
// over from the sample the clock reached. A growth opens the larger device first, playing silence
// until its stream runs, then
// waits for a moment where the handover costs nothing: a loop boundary (the sample the next
// voices start on: what sounded before it has ended) or a silent stage. The old device renders up
// to that sample and no further, and the new one goes on from it.
// Main thread only, except what the backends do on their own threads.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "backend.h"

namespace vrinko {

class DeviceOutput {
 public:
  // Under these many underruns in kUnderrunWindowSeconds, the buffer stays as it is.
  static constexpr int kUnderrunsBeforeGrowth = 3;
  static constexpr double kUnderrunWindowSeconds = 20;
  static constexpr double kRetrySeconds = 2;
  // A new device's stream runs steadily from its third callback on.
  static constexpr int kWarmCallbacks = 3;

  DeviceOutput(Mixer& mixer, CallbackClock& clock, int bufferFrames, int maxBufferFrames);
  ~DeviceOutput();
  DeviceOutput(const DeviceOutput&) = delete;
  DeviceOutput& operator=(const DeviceOutput&) = delete;

  // Once a frame. `boundary`: the output sample voices posted this frame start on, -1 when none
  // started; `quiet`: nothing sounds and nothing is waiting to start.
  void pump(std::int64_t boundary, bool quiet);
  void stop();

  bool playing() const { return sdl_; }  // a real device, not the silent output
  int bufferFrames() const { return bufferFrames_; }
  int underruns() const { return seenUnderruns_; }

 private:
  void openDevice(int frames, const char* why);
  void goSilent();
  void countUnderruns(std::int64_t now);
  void growWhenSafe(std::int64_t boundary, bool quiet);

  Mixer& mixer_;
  CallbackClock& clock_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Backend> next_;  // a device warming up to take over (found, or larger)
  bool replace_ = false;           // the driver opens one device at a time: close, then open
  bool sdl_ = false;
  int bufferFrames_;
  int maxBufferFrames_;
  std::int64_t nextRetryNs_ = 0;
  // Underruns: the count already seen, the times of the recent ones, what has been logged.
  int seenUnderruns_ = 0;
  int loggedUnderruns_ = 0;
  std::deque<std::int64_t> recentUnderrunNs_;
  bool growthDue_ = false;
  std::int64_t holdSample_ = -1;
  bool stopped_ = false;
};

}  // namespace vrinko
