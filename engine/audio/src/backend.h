#pragma once
// Output backends: who calls Mixer::renderFrames, and when.
//   device  - SDL audio device, 48 kHz stereo float, kBufferFrames a callback (sdl_backend.cpp);
//             without a device, a silent thread that keeps the same pace (silent_backend.cpp)
//   offline - the main thread renders in lockstep with game time, optionally into a WAV file
//             (offline_backend.cpp)
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace vrinko {

class Mixer;

// Written by the real-time backends after each buffer: the frames rendered so far and when
// (steady clock, ns). The window's game clock follows it.
struct CallbackClock {
  std::atomic<std::int64_t> frames{0};
  std::atomic<std::int64_t> nanos{0};
  std::atomic<bool> running{false};
  // The output sample that game time 0 maps to (a device may have played before the first frame).
  std::atomic<std::int64_t> origin{0};
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Offline only: render up to this output sample.
  virtual void renderUntil(std::int64_t /*sample*/) {}
  // Stops calling the mixer; after it returns the mixer is the main thread's alone.
  virtual void stop() = 0;
  // Offline only: why the mix file was not written in full ("" when it was, or there is none).
  virtual std::string writeError() const { return {}; }
};

// The SDL device, or, with one log line, the silent fallback when no device opens.
std::unique_ptr<Backend> openDeviceBackend(Mixer& mixer, CallbackClock& clock, int bufferFrames);
std::unique_ptr<Backend> openSilentBackend(Mixer& mixer, CallbackClock& clock, int bufferFrames);
// Empty path: render and discard. Returns nullptr and sets `error` when the file cannot be made.
std::unique_ptr<Backend> openOfflineBackend(Mixer& mixer, const std::string& wavPath, int bufferFrames,
                                            std::string& error);

std::int64_t steadyNanos();

}  // namespace vrinko
