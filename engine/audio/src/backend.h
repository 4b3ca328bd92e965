#pragma once
// Output backends: who calls Mixer::renderFrames, and when.
//   device  - SDL audio device, 48 kHz stereo float, the device buffer a callback (sdl_backend.cpp);
//             without a device, a silent thread that keeps the same pace (silent_backend.cpp);
//             device_output.cpp opens them, reopens a lost device and grows the buffer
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
  // Frames a callback renders (the device's buffer; it may grow while the game runs).
  std::atomic<int> bufferFrames{0};
  // Underruns the device backend found, and the silence they put into the output, in frames.
  std::atomic<int> underruns{0};
  std::atomic<std::int64_t> underrunFrames{0};
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Offline only: render up to this output sample.
  virtual void renderUntil(std::int64_t /*sample*/) {}
  // Device only: starts calling the mixer (a device opens quiet, so the one it replaces can be
  // stopped first; two never render at once).
  virtual void start() {}
  // Stops calling the mixer; after it returns the mixer is the main thread's alone.
  virtual void stop() = 0;
  // Offline only: why the mix file was not written in full ("" when it was, or there is none).
  virtual std::string writeError() const { return {}; }
  // Device only: the device went away (unplugged, sound server gone); the callback no longer
  // reaches a speaker.
  virtual bool lost() const { return false; }
  // Device only: from this output sample on, the callback writes silence and renders nothing,
  // so the device can be closed without cutting into the music; -1 renders on. heldSinceNanos() says
  // whether the callback has reached the sample and since when (steady clock, ns; 0: not yet).
  virtual void holdAt(std::int64_t /*sample*/) {}
  virtual std::int64_t heldSinceNanos() const { return 0; }
  // Device only: a device opened to take over from another plays silence without touching the
  // mixer or the clock until startMixing(), so its stream is running when the music comes over.
  virtual void startMixing() {}
  virtual int callbacks() const { return 0; }
  // What plays: driver, buffer and latency, for the log.
  virtual std::string describe() const { return {}; }
};

// The SDL device with this buffer, open and quiet until start(); nullptr and `error` set when
// none opens. The silent output starts at once.
// `mixing` false: the device plays silence until startMixing().
std::unique_ptr<Backend> openSdlBackend(Mixer& mixer, CallbackClock& clock, int bufferFrames, std::string& error,
                                        bool mixing = true);
std::unique_ptr<Backend> openSilentBackend(Mixer& mixer, CallbackClock& clock, int bufferFrames);
// Empty path: render and discard. Returns nullptr and sets `error` when the file cannot be made.
std::unique_ptr<Backend> openOfflineBackend(Mixer& mixer, const std::string& wavPath, int bufferFrames,
                                            std::string& error);

std::int64_t steadyNanos();

}  // namespace vrinko
