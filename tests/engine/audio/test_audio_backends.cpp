// The real-time outputs: an SDL device (the dummy driver here, as on a machine without sound), the
// silent fallback when no device opens, and the game clock that follows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/src/audio_clock_time_source.h"
#include "audio/src/backend.h"
#include "audio_test_util.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"

namespace vrinko {
namespace {

// Waits (up to a generous bound, so a loaded machine does not fail the test) for a condition the
// audio thread makes true.
template <class F>
bool eventually(F f) {
  for (int i = 0; i < 2000 && !f(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return f();
}

struct DriverCase {
  const char* driver;
  bool fallsBack;
};

class DeviceOutputTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DeviceOutputTest, RendersBuffersToTheFilterWithOrWithoutADevice) {
  const DriverCase c = GetParam();
  ::setenv("SDL_AUDIODRIVER", c.driver, 1);
  Log::beginCapture();
  std::atomic<int> buffers{0};
  std::atomic<int> badBuffers{0};
  {
    AudioEngine engine;  // device output
    const int buffer = engine.deviceBufferFrames();
    EXPECT_EQ(buffer, AudioOptions{}.deviceBufferFrames);
    engine.setOutputFilter([&, buffer](float*, int frames, int channels) {
      if (frames != buffer || channels != 2) ++badBuffers;
      ++buffers;
    });
    EXPECT_TRUE(eventually([&] { return buffers.load() >= 3; }));
    EXPECT_GE(engine.renderedSamples(), 3 * buffer);
  }
  const auto lines = Log::endCapture();
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(badBuffers.load(), 0);
  int deviceLines = 0;
  for (const auto& l : lines) deviceLines += l.text.find("No audio device") != std::string::npos;
  EXPECT_EQ(deviceLines, c.fallsBack ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DeviceOutputTest,
                         ::testing::Values(DriverCase{"dummy", false}, DriverCase{"no-such-driver", true}));

TEST(AudioClockTimeSource, FollowsTheDeviceAndNeverGoesBack) {
  auto clock = std::make_shared<CallbackClock>();
  clock->running = true;
  clock->frames = 480000;  // the device has played 10 s before the first frame
  clock->nanos = steadyNanos();
  AudioClockTimeSource source(clock, 48000, 512);
  EXPECT_EQ(source.frameTime(0), 0.0);
  EXPECT_NEAR(static_cast<double>(clock->origin.load()), 480000.0 - 512, 48.0 * 15);

  double last = 0;
  for (std::uint64_t i = 1; i < 5; ++i) {
    const double t = source.frameTime(i);
    ASSERT_GE(t, last);
    last = t;
  }
  // The device runs a second ahead (the game stalled): the clock catches up at once.
  clock->frames = 480000 + 48000;
  clock->nanos = steadyNanos();
  const double caughtUp = source.frameTime(5);
  EXPECT_NEAR(caughtUp, 1.0, 0.03);
  EXPECT_GE(source.frameTime(6), caughtUp);
}

TEST(AudioClockTimeSource, WindowGameTimeStaysOnTheDeviceClock) {
  // SDL's dummy device keeps its own pace (a few percent off the wall clock): game time must
  // follow the device, not the wall.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    World world;
    AudioOptions o;  // device output
    AudioEngine& engine = AudioEngine::install(world, o);
    ASSERT_TRUE(eventually([&] { return engine.renderedSamples() > 0; }));
    double worstGap = 0;
    for (int frame = 0; frame < 90; ++frame) {
      world.step();
      // The sample a voice started now would begin on, minus the scheduling delay, is where the
      // device is: within a buffer or two of what it has rendered.
      const double scheduled = static_cast<double>(engine.scheduleSample() - engine.schedulingDelay());
      if (frame > 30) worstGap = std::max(worstGap, std::fabs(scheduled - static_cast<double>(engine.renderedSamples())));
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_GT(world.time().time, 1.0);
    EXPECT_LT(worstGap, 3.0 * engine.deviceBufferFrames());
  }
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace vrinko
