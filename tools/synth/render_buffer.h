#pragma once
// Stereo sample buffer that instruments add into. A loop buffer is circular: whatever rings past
// the loop end (a release, a reverb tail) comes back in at the start, exactly as it will be heard
// when the loop repeats, so the loop has no seam. A one-shot buffer simply drops what is past its end.
#include <cmath>
#include <vector>

namespace vsynth {

class RenderBuffer {
 public:
  RenderBuffer(long frames, bool circular)
      : left(static_cast<std::size_t>(frames), 0.0f), right(static_cast<std::size_t>(frames), 0.0f),
        frames_(frames), circular_(circular) {}

  long frames() const { return frames_; }
  bool circular() const { return circular_; }

  // Index of `frame` in the buffer, or -1 when a one-shot buffer has no such frame.
  long slot(long frame) const {
    if (circular_) {
      const long m = frame % frames_;
      return m < 0 ? m + frames_ : m;
    }
    return frame >= 0 && frame < frames_ ? frame : -1;
  }

  void add(long frame, double l, double r) {
    const long i = slot(frame);
    if (i < 0) return;
    left[static_cast<std::size_t>(i)] += static_cast<float>(l);
    right[static_cast<std::size_t>(i)] += static_cast<float>(r);
  }

  // Constant-power pan: -1 is hard left, 0 centre, +1 hard right.
  void addPanned(long frame, double v, double pan) {
    const double theta = (pan + 1.0) * 0.25 * 3.14159265358979323846;
    add(frame, v * std::cos(theta), v * std::sin(theta));
  }

  void mix(const RenderBuffer& other, double gain) {
    for (std::size_t i = 0; i < left.size() && i < other.left.size(); ++i) {
      left[i] += static_cast<float>(other.left[i] * gain);
      right[i] += static_cast<float>(other.right[i] * gain);
    }
  }

  std::vector<float> left;
  std::vector<float> right;

 private:
  long frames_;
  bool circular_;
};

}  // namespace vsynth
