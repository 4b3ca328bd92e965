// Offline lockstep output: the main thread renders exactly up to the sample of the game time, in
// device-sized buffers, so the filter sees the same buffers a device would give it. The mix can be
// written to a 32-bit float WAV file (sample-exact, no dither, no clipping of its own).
#include <algorithm>
#include <string>
#include <vector>

#include "backend.h"
#include "float_wav_file.h"
#include "mixer.h"

namespace vrinko {

namespace {

class OfflineBackend final : public Backend {
 public:
  OfflineBackend(Mixer& mixer, std::unique_ptr<FloatWavFile> file, int bufferFrames)
      : mixer_(mixer), file_(std::move(file)), buffer_(2 * static_cast<std::size_t>(bufferFrames)),
        bufferFrames_(bufferFrames) {}
  ~OfflineBackend() override { stop(); }

  void renderUntil(std::int64_t sample) override {
    while (!stopped_) {
      const std::int64_t missing = sample - mixer_.renderedFrames();
      if (missing <= 0) break;
      const int n = static_cast<int>(std::min<std::int64_t>(missing, bufferFrames_));
      mixer_.renderFrames(buffer_.data(), n);
      if (file_) file_->writeFrames(buffer_.data(), n);
    }
  }

  void stop() override {
    stopped_ = true;
    if (file_) {
      file_->close();
      error_ = file_->error();
    }
    file_.reset();
  }

  // A write that failed shows while the file is open; close() adds what closing found.
  std::string writeError() const override { return file_ ? file_->error() : error_; }

 private:
  Mixer& mixer_;
  std::unique_ptr<FloatWavFile> file_;
  std::vector<float> buffer_;
  int bufferFrames_;
  bool stopped_ = false;
  std::string error_;
};

}  // namespace

std::unique_ptr<Backend> openOfflineBackend(Mixer& mixer, const std::string& wavPath, int bufferFrames,
                                            std::string& error) {
  std::unique_ptr<FloatWavFile> file;
  if (!wavPath.empty()) {
    file = std::make_unique<FloatWavFile>();
    std::string why;
    if (!file->open(wavPath, kAudioOutputRate, kAudioChannels, why)) {
      error = "Cannot write the mix to " + wavPath + ": " + why;
      return nullptr;
    }
  }
  return std::make_unique<OfflineBackend>(mixer, std::move(file), bufferFrames);
}

}  // namespace vrinko
