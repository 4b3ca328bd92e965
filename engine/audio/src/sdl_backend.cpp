// The SDL audio device: 48 kHz, stereo, 32-bit float, kBufferFrames frames a callback. The SDL
// callback is the audio thread; it only calls the mixer and stamps the clock.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "backend.h"
#include "mixer.h"
#include "vrinko/core/log.h"

namespace vrinko {

namespace {

class SdlBackend final : public Backend {
 public:
  SdlBackend(Mixer& mixer, CallbackClock& clock) : mixer_(mixer), clock_(clock) {}
  ~SdlBackend() override { stop(); }

  // Returns an error text, or "" when the device plays.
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
    // No changes allowed: SDL converts if the hardware wants something else, so the mixer's
    // rate, channel count and sample format are always ours.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return SDL_GetError();
    clock_.running.store(true);
    SDL_PauseAudioDevice(device_, 0);
    return "";
  }

  void stop() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);  // waits for a running callback to finish
      device_ = 0;
    }
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
    clock_.running.store(false);
  }

 private:
  static void callback(void* self, Uint8* stream, int bytes) {
    auto* b = static_cast<SdlBackend*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    b->mixer_.renderFrames(reinterpret_cast<float*>(stream), frames);
    b->clock_.frames.store(b->mixer_.renderedFrames(), std::memory_order_release);
    b->clock_.nanos.store(steadyNanos(), std::memory_order_release);
  }

  Mixer& mixer_;
  CallbackClock& clock_;
  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
};

// Whether any output could open. On Linux without a sound server and without a playback device,
// SDL would fall through to ALSA, which fails after printing a page of errors; knowing it in
// advance keeps the fallback to a single log line. A driver chosen by the user is always tried.
std::string whyNoOutput() {
#ifdef __linux__
  namespace fs = std::filesystem;
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return "";
  std::error_code ec;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
    if (fs::exists(fs::path(run) / "pulse" / "native", ec) || fs::exists(fs::path(run) / "pipewire-0", ec))
      return "";
  }
  if (fs::is_directory("/dev/snd", ec))
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("pcm", 0) == 0 && name.back() == 'p') return "";  // pcmC0D0p: playback
    }
  return "no sound server and no playback device";
#else
  return "";
#endif
}

}  // namespace

std::unique_ptr<Backend> openDeviceBackend(Mixer& mixer, CallbackClock& clock, int bufferFrames) {
  if (const std::string none = whyNoOutput(); !none.empty()) {
    Log::warning(str("No audio device (", none, "): sound is off, the audio clock runs silently"));
    return openSilentBackend(mixer, clock, bufferFrames);
  }
  auto sdl = std::make_unique<SdlBackend>(mixer, clock);
  const std::string error = sdl->open(bufferFrames);
  if (error.empty()) return sdl;
  sdl->stop();
  Log::warning(str("No audio device (", error, "): sound is off, the audio clock runs silently"));
  return openSilentBackend(mixer, clock, bufferFrames);
}

}  // namespace vrinko
