// Offline lockstep output: the main thread renders exactly up to the sample of the game time, in
// device-sized buffers, so the filter sees the same buffers a device would give it. The mix can be
// written to a 32-bit float WAV file (sample-exact, no dither, no clipping of its own).
#include <sndfile.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend.h"
#include "mixer.h"

namespace vrinko {

namespace {

class OfflineBackend final : public Backend {
 public:
  OfflineBackend(Mixer& mixer, SNDFILE* file, int bufferFrames)
      : mixer_(mixer), file_(file), buffer_(2 * static_cast<std::size_t>(bufferFrames)), bufferFrames_(bufferFrames) {}
  ~OfflineBackend() override { stop(); }

  void renderUntil(std::int64_t sample) override {
    while (!stopped_) {
      const std::int64_t missing = sample - mixer_.renderedFrames();
      if (missing <= 0) break;
      const int n = static_cast<int>(std::min<std::int64_t>(missing, bufferFrames_));
      mixer_.renderFrames(buffer_.data(), n);
      if (file_ && sf_writef_float(file_, buffer_.data(), n) != n && error_.empty())
        error_ = std::string("The mix could not be written in full: ") + sf_strerror(file_);
    }
  }

  void stop() override {
    stopped_ = true;
    if (file_) {
      // Closing writes the final sizes into the header: a failure here loses the whole file.
      const int rc = sf_close(file_);
      if (rc != 0 && error_.empty()) error_ = std::string("The mix could not be closed: ") + sf_error_number(rc);
    }
    file_ = nullptr;
  }

  std::string writeError() const override { return error_; }

 private:
  Mixer& mixer_;
  SNDFILE* file_;
  std::vector<float> buffer_;
  int bufferFrames_;
  bool stopped_ = false;
  std::string error_;
};

}  // namespace

std::unique_ptr<Backend> openOfflineBackend(Mixer& mixer, const std::string& wavPath, int bufferFrames,
                                            std::string& error) {
  SNDFILE* file = nullptr;
  if (!wavPath.empty()) {
    SF_INFO info{};
    info.samplerate = kAudioOutputRate;
    info.channels = kAudioChannels;
    // A plain WAV counts its bytes in 32 bits, which a 32-bit float stereo mix at 48 kHz
    // overflows after 3 h 6 min. RF64 with auto-downgrade writes a RIFF header, and turns it into
    // RF64 on closing only when the data grew past 4 GB, so every reader of short mixes keeps
    // working.
    info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
    file = sf_open(wavPath.c_str(), SFM_WRITE, &info);
    if (!file) {
      error = "Cannot write the mix to " + wavPath + ": " + sf_strerror(nullptr);
      return nullptr;
    }
    sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  }
  return std::make_unique<OfflineBackend>(mixer, file, bufferFrames);
}

}  // namespace vrinko
