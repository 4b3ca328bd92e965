// Offline lockstep output: the main thread renders exactly up to the sample of the game time, in
// device-sized buffers, so the filter sees the same buffers a device would give it. The mix can be
// written to a 32-bit float WAV file (sample-exact, no dither, no clipping of its own).
#include <sndfile.h>

#include <algorithm>
#include <vector>

#include "backend.h"
#include "mixer.h"

namespace vrinko {

namespace {

class OfflineBackend final : public Backend {
 public:
  OfflineBackend(Mixer& mixer, SNDFILE* file, int bufferFrames)
      : mixer_(mixer), file_(file), buffer_(2 * static_cast<std::size_t>(bufferFrames)),
        bufferFrames_(bufferFrames) {}
  ~OfflineBackend() override { stop(); }

  void renderUntil(std::int64_t sample) override {
    while (!stopped_) {
      const std::int64_t missing = sample - mixer_.renderedFrames();
      if (missing <= 0) break;
      const int n = static_cast<int>(std::min<std::int64_t>(missing, bufferFrames_));
      mixer_.renderFrames(buffer_.data(), n);
      if (file_) sf_writef_float(file_, buffer_.data(), n);
    }
  }

  void stop() override {
    stopped_ = true;
    if (file_) sf_close(file_);
    file_ = nullptr;
  }

 private:
  Mixer& mixer_;
  SNDFILE* file_;
  std::vector<float> buffer_;
  int bufferFrames_;
  bool stopped_ = false;
};

}  // namespace

std::unique_ptr<Backend> openOfflineBackend(Mixer& mixer, const std::string& wavPath, int bufferFrames,
                                            std::string& error) {
  SNDFILE* file = nullptr;
  if (!wavPath.empty()) {
    SF_INFO info{};
    info.samplerate = kAudioOutputRate;
    info.channels = kAudioChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file = sf_open(wavPath.c_str(), SFM_WRITE, &info);
    if (!file) {
      error = "Cannot write the mix to " + wavPath + ": " + sf_strerror(nullptr);
      return nullptr;
    }
  }
  return std::make_unique<OfflineBackend>(mixer, file, bufferFrames);
}

}  // namespace vrinko
