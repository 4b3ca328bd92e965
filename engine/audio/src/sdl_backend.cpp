// The SDL audio device: 48 kHz, stereo, 32-bit float, one device buffer a callback. The SDL
// callback is the audio thread; it only calls the mixer, stamps the clock and watches for
// underruns.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "backend.h"
#include "mixer.h"
#include "underrun_detector.h"
#include "vrinko/core/log.h"

namespace vrinko {

namespace {

// Shorter gaps than this are the callback's own jitter and the server's way of taking data in
// bursts, not silence anyone hears: 2 ms, or an eighth of the buffer for larger buffers (with
// 2048 and 4096 frames, a loaded machine shows gaps of 2-4 ms between the callbacks that the
// recorded output does not have).
int underrunThreshold(int bufferFrames) { return std::max(kAudioOutputRate * 2 / 1000, bufferFrames / 8); }

std::string millis(int frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", frames * 1000.0 / kAudioOutputRate);
  return text;
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(Mixer& mixer, CallbackClock& clock, int bufferFrames, bool mixing)
      : mixer_(mixer), clock_(clock), detector_(kAudioOutputRate, underrunThreshold(bufferFrames)), mixing_(mixing) {}
  ~SdlBackend() override { stop(); }

  // Returns an error text, or "" when the device is open; it plays from start() on.
  std::string open(int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = kAudioOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = kAudioChannels;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &SdlBackend::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the buffer may change: SDL converts if the hardware wants another rate, channel count
    // or format, so the mixer's are always ours; the buffer it gives is what the callback sees.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) return SDL_GetError();
    asked_ = bufferFrames;
    frames_ = have.samples;
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
    return "";
  }

  void start() override {
    if (mixing_.load()) startMixing();
    SDL_PauseAudioDevice(device_, 0);
  }

  void startMixing() override {
    clock_.bufferFrames.store(frames_);
    clock_.running.store(true);
    mixing_.store(true, std::memory_order_release);
  }
  int callbacks() const override { return callbacks_.load(std::memory_order_acquire); }

  void stop() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);  // waits for a running callback to finish
      device_ = 0;
    }
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
    clock_.running.store(false);
  }

  // SDL marks a device it lost (SDL_AUDIODEVICEREMOVED) as stopped, and keeps the callback
  // running at its pace with nowhere to go.
  bool lost() const override { return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

  void holdAt(std::int64_t sample) override { hold_.store(sample, std::memory_order_release); }
  std::int64_t heldSinceNanos() const override { return heldSince_.load(std::memory_order_acquire); }

  std::string describe() const override {
    return str("driver ", driver_, ", ", kAudioOutputRate, " Hz, buffer ", frames_, " frames (", millis(frames_),
               "; asked ", asked_, ")");
  }

 private:
  static void callback(void* self, Uint8* stream, int bytes) {
    auto* b = static_cast<SdlBackend*>(self);
    b->fill(reinterpret_cast<float*>(stream), bytes / static_cast<int>(kAudioChannels * sizeof(float)));
  }

  void fill(float* out, int frames) {
    callbacks_.fetch_add(1, std::memory_order_acq_rel);
    if (!mixing_.load(std::memory_order_acquire)) {
      std::memset(out, 0, static_cast<std::size_t>(frames) * kAudioChannels * sizeof(float));
      return;
    }
    const std::int64_t now = steadyNanos();
    if (const std::int64_t silence = detector_.onCallback(now, written_); silence > 0) {
      clock_.underrunFrames.fetch_add(silence, std::memory_order_relaxed);
      clock_.underruns.fetch_add(1, std::memory_order_release);
    }
    written_ += frames;
    const std::int64_t hold = hold_.load(std::memory_order_acquire);
    const std::int64_t rendered = mixer_.renderedFrames();
    int mix = frames;
    if (hold >= 0) mix = static_cast<int>(std::clamp<std::int64_t>(hold - rendered, 0, frames));
    if (mix > 0) mixer_.renderFrames(out, mix);
    if (mix < frames) {
      std::memset(out + static_cast<std::ptrdiff_t>(kAudioChannels) * mix, 0,
                  static_cast<std::size_t>(frames - mix) * kAudioChannels * sizeof(float));
      if (heldSince_.load(std::memory_order_relaxed) == 0) heldSince_.store(now, std::memory_order_release);
    }
    clock_.frames.store(mixer_.renderedFrames(), std::memory_order_release);
    clock_.nanos.store(steadyNanos(), std::memory_order_release);
  }

  Mixer& mixer_;
  CallbackClock& clock_;
  UnderrunDetector detector_;  // audio thread
  std::int64_t written_ = 0;   // audio thread: frames handed to SDL, silence included
  std::atomic<std::int64_t> hold_{-1};
  std::atomic<std::int64_t> heldSince_{0};
  std::atomic<bool> mixing_;
  std::atomic<int> callbacks_{0};
  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
  int asked_ = 0;
  int frames_ = 0;
  std::string driver_;
};

}  // namespace

std::unique_ptr<Backend> openSdlBackend(Mixer& mixer, CallbackClock& clock, int bufferFrames, std::string& error,
                                        bool mixing) {
  auto sdl = std::make_unique<SdlBackend>(mixer, clock, bufferFrames, mixing);
  error = sdl->open(bufferFrames);
  if (error.empty()) return sdl;
  sdl->stop();
  return nullptr;
}

}  // namespace vrinko
