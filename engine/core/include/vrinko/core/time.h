#pragma once
// Game time. Every callback the engine runs has a due time: plain update is due at the frame's
// time, a routine resumed after a wait at its deadline, a clip event at the moment the clip crossed
// it. dueTime() is that time while the callback runs; waits started inside a callback count from
// it, and audio started inside it is placed on the output sample of it, so nothing drifts.
#include <cstdint>
#include <memory>

namespace vrinko {

struct Time {
  double time = 0;                 // game time of the current frame, seconds
  double deltaTime = 0;            // time since the previous frame
  double smoothDeltaTime = 0;      // deltaTime smoothed over recent frames
  double realtimeSinceStartup = 0; // wall-clock seconds since the world started (fixed-step: = time)
  std::uint64_t frameCount = 0;    // frames begun since the world started
  int targetFrameRate = 60;        // the frame rate the window loop aims at
  double due = 0;                  // due time of the callback now running

  double dueTime() const { return due; }
};

// Where frame times come from. Fixed-step for headless runs and tests, real (or audio-slaved)
// for the window.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // Game time of the frame with this index (frame 0 is at time 0).
  virtual double frameTime(std::uint64_t frameIndex) = 0;
  // Wall-clock seconds since start; a fixed-step source reports game time.
  virtual double realTime() = 0;
};

// Frame k is at exactly k / fps: computed from the index, so a long run never accumulates error.
class FixedStepTimeSource final : public TimeSource {
 public:
  explicit FixedStepTimeSource(double fps) : fps_(fps) {}
  double frameTime(std::uint64_t i) override { last_ = static_cast<double>(i) / fps_; return last_; }
  double realTime() override { return last_; }
  double fps() const { return fps_; }

 private:
  double fps_;
  double last_ = 0;
};

// A test clock: the test says how far each frame steps (irregular steps included).
class ManualTimeSource final : public TimeSource {
 public:
  void setNextStep(double dt) { step_ = dt; }
  double frameTime(std::uint64_t i) override {
    if (i > 0) now_ += step_;
    return now_;
  }
  double realTime() override { return now_ + realOffset_; }
  void advanceRealTime(double s) { realOffset_ += s; }

 private:
  double now_ = 0;
  double step_ = 1.0 / 60.0;
  double realOffset_ = 0;
};

// The wall clock (steady), for the window without audio.
class RealTimeSource final : public TimeSource {
 public:
  RealTimeSource();
  double frameTime(std::uint64_t) override;
  double realTime() override;

 private:
  std::int64_t startNs_;
};

}  // namespace vrinko
