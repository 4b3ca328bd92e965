#pragma once
// Stereo sample buffer that instruments add into.
//
// A loop buffer is a timeline: the loop itself (frames() long) followed by room for its tail,
// whatever rings past the loop end (a release, an echo, a reverb). The loop is rendered once from
// silence, as a first start will be heard; the tail stays apart, so the game can sound it under
// the next loop when the loop repeats, and a loop's first start begins clean instead of inside
// its own wrapped decay. folded() gives the loop as it sounds repeating (the tail summed into its
// start). A one-shot buffer simply drops what is past its end.
#include <algorithm>
#include <cmath>
#include <vector>

namespace vsynth {

class RenderBuffer {
 public:
  // A loop gets one loop length of room for its tail: the longest reverb here dies well inside it.
  RenderBuffer(long frames, bool loop)
      : left(static_cast<std::size_t>(loop ? 2 * frames : frames), 0.0f),
        right(static_cast<std::size_t>(loop ? 2 * frames : frames), 0.0f), frames_(frames), loop_(loop) {}

  // The loop's length (a one-shot's length).
  long frames() const { return frames_; }
  // Frames held: the loop and its tail room (a one-shot: its length).
  long extent() const { return static_cast<long>(left.size()); }
  bool isLoop() const { return loop_; }

  // Index of `frame` in the buffer, or -1 when there is no such frame. A loop's frame before its
  // start (a pickup into beat one) is heard at the end of the loop before, so it lands at the end
  // of this one.
  long slot(long frame) const {
    if (loop_ && frame < 0) frame += frames_;
    return frame >= 0 && frame < extent() ? frame : -1;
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

  // A loop as it sounds repeating: frames() frames, each tail frame added onto the loop frame it
  // sounds under. A one-shot: a copy.
  RenderBuffer folded() const {
    RenderBuffer out(frames_, false);
    out.loop_ = loop_;
    const auto n = static_cast<std::size_t>(frames_);
    for (std::size_t from = 0; from < left.size(); from += n) {
      const std::size_t count = std::min(n, left.size() - from);
      for (std::size_t k = 0; k < count; ++k) {
        out.left[k] += left[from + k];
        out.right[k] += right[from + k];
      }
    }
    return out;
  }

  // A loop's first `frames` frames come in over a raised cosine, and what that takes away moves to
  // the same place in the tail. A repeat (which hears the tail under its start) sums back to the
  // loop exactly; a first start begins on silence even where a note rings into beat one from a
  // pickup before it.
  void softenEntry(long frames) {
    if (!loop_) return;
    frames = std::min({frames, frames_, extent() - frames_});
    for (long i = 0; i < frames; ++i) {
      const double w = 0.5 - 0.5 * std::cos(3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(frames));
      for (auto* ch : {&left, &right}) {
        const auto k = static_cast<std::size_t>(i);
        const float moved = static_cast<float>((*ch)[k] * (1.0 - w));
        (*ch)[k] -= moved;
        (*ch)[k + static_cast<std::size_t>(frames_)] += moved;
      }
    }
  }

  // Drops the tail room past the last frame louder than `floor`, keeping at least `minTail`
  // frames of tail. A tail still ringing where the room ends fades out over its last `fade` frames
  // there rather than stop on a step.
  void trimTail(float floor, long minTail, long fade) {
    if (!loop_) return;
    const long room = extent();
    const long fadeFrom = std::max(frames_, room - fade);
    for (long i = fadeFrom; i < room; ++i) {
      const double g = 0.5 + 0.5 * std::cos(3.14159265358979323846 * static_cast<double>(i - fadeFrom) /
                                            static_cast<double>(room - fadeFrom));
      left[static_cast<std::size_t>(i)] = static_cast<float>(left[static_cast<std::size_t>(i)] * g);
      right[static_cast<std::size_t>(i)] = static_cast<float>(right[static_cast<std::size_t>(i)] * g);
    }
    long end = extent();
    while (end > frames_ + minTail && std::fabs(left[static_cast<std::size_t>(end - 1)]) < floor &&
           std::fabs(right[static_cast<std::size_t>(end - 1)]) < floor)
      --end;
    end = std::min(end, extent());
    left.resize(static_cast<std::size_t>(end));
    right.resize(static_cast<std::size_t>(end));
  }

  std::vector<float> left;
  std::vector<float> right;

 private:
  long frames_;
  bool loop_;
};

}  // namespace vsynth
