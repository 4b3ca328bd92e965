#include "device_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "mixer.h"
#include "vrinko/core/log.h"

namespace vrinko {

namespace {

std::string millis(double frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", frames * 1000.0 / kAudioOutputRate);
  return text;
}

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

DeviceOutput::DeviceOutput(Mixer& mixer, CallbackClock& clock, int bufferFrames, int maxBufferFrames)
    : mixer_(mixer), clock_(clock), bufferFrames_(bufferFrames), maxBufferFrames_(std::max(bufferFrames, maxBufferFrames)) {
  openDevice(bufferFrames_, nullptr);
}

DeviceOutput::~DeviceOutput() { stop(); }

void DeviceOutput::stop() {
  if (stopped_) return;
  stopped_ = true;
  if (next_) next_->stop();
  if (backend_) backend_->stop();
  countUnderruns(steadyNanos());
  if (seenUnderruns_ > loggedUnderruns_)
    Log::warning(str("Audio output underran ", seenUnderruns_, " times in all (",
                     millis(static_cast<double>(clock_.underrunFrames.load())), " of silence)"));
}

// Opens the default device with `frames` a buffer, after the current output has stopped (two
// outputs never render at once); on failure, the silent output. `why` names the change for the
// log; the first opening logs what plays.
void DeviceOutput::openDevice(int frames, const char* why) {
  if (backend_) backend_->stop();
  backend_.reset();
  sdl_ = false;
  std::string error = whyNoOutput();
  if (error.empty()) backend_ = openSdlBackend(mixer_, clock_, frames, error);
  if (backend_) {
    backend_->start();
    sdl_ = true;
    bufferFrames_ = clock_.bufferFrames.load();
    Log::info(str(why ? why : "Audio output", ": ", backend_->describe()));
    return;
  }
  // Said once: while there is no device, quiet retries follow.
  Log::warning(str(why ? "Audio device lost" : "No audio device", " (", error,
                   "): sound is off, the audio clock runs silently"));
  goSilent();
}

void DeviceOutput::goSilent() {
  backend_ = openSilentBackend(mixer_, clock_, bufferFrames_);
  sdl_ = false;
  nextRetryNs_ = steadyNanos() + static_cast<std::int64_t>(kRetrySeconds * 1e9);
}

void DeviceOutput::pump(std::int64_t boundary, bool quiet) {
  if (stopped_) return;
  const std::int64_t now = steadyNanos();
  if (!sdl_) {
    if (next_) {
      // A device that came warms up on silence while the silent output paces the clock: a new
      // stream's first callbacks come in a burst, which would render the music past the start of
      // voices already timed. Once it runs steadily it goes on from the sample the clock reached.
      if (next_->callbacks() < kWarmCallbacks) return;
      backend_->stop();
      backend_ = std::move(next_);
      backend_->startMixing();
      sdl_ = true;
      bufferFrames_ = clock_.bufferFrames.load();
      Log::info(str("Audio device found: ", backend_->describe()));
      return;
    }
    // A device may have come (a headset plugged in, the sound server back): try it now and then.
    if (now >= nextRetryNs_) {
      nextRetryNs_ = now + static_cast<std::int64_t>(kRetrySeconds * 1e9);
      std::string error = whyNoOutput();
      if (!error.empty()) return;
      next_ = openSdlBackend(mixer_, clock_, bufferFrames_, error, false);
      if (next_) next_->start();
    }
    return;
  }
  if (backend_->lost()) {
    // The callback ran on at the device's pace, so the clock is where it would be. The silent
    // output goes on from there at once, and the default device is tried again straight away.
    holdSample_ = -1;
    growthDue_ = false;
    if (next_) next_->stop();
    next_.reset();
    backend_->stop();
    const std::string error = whyNoOutput();
    if (error.empty()) Log::warning("Audio device lost; reopening the default device");
    else Log::warning(str("Audio device lost (", error, "): sound is off, the audio clock runs silently"));
    goSilent();
    nextRetryNs_ = now;
    return;
  }
  countUnderruns(now);
  growWhenSafe(boundary, quiet);
}

void DeviceOutput::countUnderruns(std::int64_t now) {
  const int total = clock_.underruns.load(std::memory_order_acquire);
  if (total == seenUnderruns_) return;
  if (seenUnderruns_ == 0) {
    Log::warning(str("Audio output underran (", millis(static_cast<double>(clock_.underrunFrames.load())),
                     " of silence) with a buffer of ", bufferFrames_, " frames; further underruns are counted"));
    loggedUnderruns_ = total;
  }
  for (int i = seenUnderruns_; i < total; ++i) recentUnderrunNs_.push_back(now);
  seenUnderruns_ = total;
  const auto window = static_cast<std::int64_t>(kUnderrunWindowSeconds * 1e9);
  while (!recentUnderrunNs_.empty() && now - recentUnderrunNs_.front() > window) recentUnderrunNs_.pop_front();
  if (!growthDue_ && bufferFrames_ < maxBufferFrames_ &&
      static_cast<int>(recentUnderrunNs_.size()) >= kUnderrunsBeforeGrowth) {
    growthDue_ = true;
    Log::warning(str("Audio output underran ", recentUnderrunNs_.size(), " times in ", kUnderrunWindowSeconds,
                     " s (", seenUnderruns_, " in all); the buffer grows to ", std::min(2 * bufferFrames_, maxBufferFrames_),
                     " frames at the next loop boundary"));
    loggedUnderruns_ = seenUnderruns_;
  }
}

void DeviceOutput::growWhenSafe(std::int64_t boundary, bool quiet) {
  if (!growthDue_) return;
  const int grown = std::min(2 * bufferFrames_, maxBufferFrames_);
  if (!next_ && !replace_) {
    // The larger device opens first and plays silence: a sound server may take a second and more
    // to get a new stream going, and that wait must not fall into the music. A driver that opens
    // one device at a time is replaced instead, in the silence after the boundary.
    std::string error;
    next_ = openSdlBackend(mixer_, clock_, grown, error, false);
    if (next_) next_->start();
    else replace_ = true;
    return;
  }
  if (next_ && next_->callbacks() < kWarmCallbacks) return;
  if (holdSample_ < 0) {
    // The next voices' start sample must still lie ahead of what the callback may render next,
    // or the hold would land inside the music.
    const std::int64_t rendered = mixer_.renderedFrames();
    if (boundary >= rendered + bufferFrames_) holdSample_ = boundary;
    else if (quiet) holdSample_ = rendered;
    else return;
    backend_->holdAt(holdSample_);
    return;
  }
  const std::int64_t heldSince = backend_->heldSinceNanos();
  if (heldSince == 0) return;
  if (next_) {
    // The old device has rendered up to the boundary and stops; the new one, already running,
    // goes on from there. What the old one still had in the server plays out meanwhile.
    backend_->stop();
    backend_ = std::move(next_);
    backend_->startMixing();
    bufferFrames_ = clock_.bufferFrames.load();
    Log::info(str("Audio buffer grown: ", backend_->describe()));
  } else {
    // Held: the device still plays what it had before the hold (up to two buffers in the server).
    const auto playOut = static_cast<std::int64_t>(2.0 * bufferFrames_ / kAudioOutputRate * 1e9) + 10'000'000;
    if (steadyNanos() - heldSince < playOut) return;
    replace_ = false;
    openDevice(grown, "Audio buffer grown");
  }
  growthDue_ = false;
  holdSample_ = -1;
  recentUnderrunNs_.clear();
}

}  // namespace vrinko
