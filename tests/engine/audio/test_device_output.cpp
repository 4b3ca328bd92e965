// The device side of window output: underruns found from the callback's timing, the hold that
// stops a device's music on a loop boundary, and the buffer growth that underruns that keep
// coming bring: a larger device takes over at a loop boundary, the audio clock going on from it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/src/backend.h"
#include "audio/src/device_output.h"
#include "audio/src/mixer.h"
#include "audio/src/underrun_detector.h"
#include "vrinko/core/log.h"

namespace vrinko {
namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kMs = 1'000'000;

struct Timeline {
  const char* what;
  int buffer;                    // frames a callback
  std::vector<double> lateMs;    // extra delay of callback i (each entry one callback; rest on time)
  double clockPpm;               // the device's clock against the steady clock (+: faster)
  std::vector<int> silenceAt;    // callbacks before which the device ran dry...
  double silenceMs;              // ...for this long
  int expectedUnderruns;
};

// Plays a device that takes `buffer` frames each period of its own clock and calls back when it
// has room for the next buffer; a dry spell shifts every later callback.
int countUnderruns(const Timeline& t, int callbacks, std::int64_t* silence = nullptr) {
  UnderrunDetector d(kRate, kRate * 2 / 1000);
  const double period = t.buffer * 1e9 / kRate / (1 + t.clockPpm * 1e-6);
  double shift = 0;
  int found = 0;
  std::int64_t total = 0;
  for (int i = 0; i < callbacks; ++i) {
    for (int at : t.silenceAt)
      if (at == i) shift += t.silenceMs * kMs;
    const double late = i < static_cast<int>(t.lateMs.size()) ? t.lateMs[static_cast<std::size_t>(i)] * kMs : 0;
    const auto now = static_cast<std::int64_t>(1e12 + i * period + shift + late);
    if (const std::int64_t s = d.onCallback(now, static_cast<std::int64_t>(i) * t.buffer); s > 0) {
      ++found;
      total += s;
    }
  }
  if (silence) *silence = total;
  return found;
}

TEST(UnderrunDetector, CountsDrySpellsAndNothingElse) {
  std::vector<double> jitter(3000);
  for (std::size_t i = 0; i < jitter.size(); ++i) jitter[i] = (i * 7919 % 13) * 0.1;  // 0 to 1.2 ms
  const Timeline cases[] = {
      {"steady", 2048, {}, 0, {}, 0, 0},
      {"callbacks up to 1.2 ms late", 2048, jitter, 0, {}, 0, 0},
      {"a slow device clock (-100 ppm)", 512, {}, -100, {}, 0, 0},
      {"a fast device clock (+40 ppm)", 512, {}, 40, {}, 0, 0},
      {"a slow start: the first callbacks come before the device plays", 2048, {0, 30, 30, 30}, 0, {}, 0, 0},
      {"a sound server that waits 1.5 s after the first buffer", 2048, {}, 0, {1}, 1500, 0},
      {"one dry spell of 5 ms", 2048, {}, 0, {200}, 5, 1},
      {"three dry spells of 3 ms with 512 frames", 512, {}, 0, {300, 900, 2000}, 3, 3},
      {"a dry spell on a fast device clock (+40 ppm) an hour in", 2048, {}, 40, {84000}, 4, 1},
      {"a dry spell shorter than the threshold", 2048, {}, 0, {200}, 1, 0},
  };
  for (const Timeline& t : cases) {
    SCOPED_TRACE(t.what);
    const int callbacks = t.silenceAt.empty() || t.silenceAt.back() < 2900 ? 3000 : t.silenceAt.back() + 10;
    std::int64_t silence = 0;
    EXPECT_EQ(countUnderruns(t, callbacks, &silence), t.expectedUnderruns);
    if (t.expectedUnderruns > 0 && !t.silenceAt.empty()) {
      EXPECT_NEAR(static_cast<double>(silence), t.expectedUnderruns * t.silenceMs * kRate / 1000, 60.0);
    }
  }
}

template <class F>
bool eventually(F f) {
  for (int i = 0; i < 2000 && !f(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return f();
}

class DummyDevice : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override { ::unsetenv("SDL_AUDIODRIVER"); }
  Mixer mixer{8};
  CallbackClock clock;
};

TEST_F(DummyDevice, AHeldDeviceStopsTheClockOnTheSampleAndWritesSilence) {
  std::string error;
  auto sdl = openSdlBackend(mixer, clock, 512, error);
  ASSERT_TRUE(sdl) << error;
  const std::int64_t hold = 5000;  // inside the tenth buffer
  sdl->holdAt(hold);
  sdl->start();
  ASSERT_TRUE(eventually([&] { return sdl->heldSinceNanos() != 0; }));
  const std::int64_t after = clock.frames.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // several more callbacks
  EXPECT_EQ(mixer.renderedFrames(), hold);
  EXPECT_EQ(clock.frames.load(), after);
  sdl->holdAt(-1);
  EXPECT_TRUE(eventually([&] { return mixer.renderedFrames() > hold + 1024; })) << "renders on after the hold";
  sdl->stop();
}

TEST_F(DummyDevice, UnderrunsThatKeepComingGrowTheBufferAtTheNextBoundary) {
  Log::beginCapture();
  std::vector<std::int64_t> heldAt;
  {
    DeviceOutput out(mixer, clock, 512, 2048);
    ASSERT_TRUE(out.playing());
    EXPECT_EQ(out.bufferFrames(), 512);
    ASSERT_TRUE(eventually([&] { return mixer.renderedFrames() > 4096; }));
    // Two underruns: counted, nothing grows.
    clock.underrunFrames += 300;
    clock.underruns += 2;
    out.pump(-1, false);
    EXPECT_EQ(out.underruns(), 2);
    // The third within the window makes the growth due: the larger device opens and warms up.
    clock.underruns += 1;
    out.pump(-1, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // A boundary already rendered, or one the next callback could reach, is no place for it.
    out.pump(mixer.renderedFrames(), false);
    out.pump(-1, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out.pump(-1, false);
    EXPECT_EQ(out.bufferFrames(), 512);
    // The next boundary: the device is held there, then replaced once it has played out.
    const std::int64_t boundary = mixer.renderedFrames() + 24000;
    out.pump(boundary, false);
    ASSERT_TRUE(eventually([&] {
      out.pump(-1, false);
      if (mixer.renderedFrames() == boundary) heldAt.push_back(boundary);
      return out.bufferFrames() == 1024;
    }));
    EXPECT_TRUE(out.playing());
    // The clock goes on from the boundary: nothing lost, nothing skipped.
    EXPECT_FALSE(heldAt.empty()) << "the mixer stopped on the boundary before the device changed";
    ASSERT_TRUE(eventually([&] { return mixer.renderedFrames() > boundary + 4096; }));
    EXPECT_EQ(clock.bufferFrames.load(), 1024);
  }
  const auto lines = Log::endCapture();
  int underranOnce = 0, grows = 0, grown = 0, summary = 0;
  for (const auto& l : lines) {
    underranOnce += l.text.find("further underruns are counted") != std::string::npos;
    grows += l.text.find("the buffer grows to 1024 frames at the next loop boundary") != std::string::npos;
    grown += l.text.find("Audio buffer grown: driver dummy, 48000 Hz, buffer 1024 frames") != std::string::npos;
    summary += l.text.find("Audio output underran 3 times in all") != std::string::npos;
  }
  EXPECT_EQ(underranOnce, 1);
  EXPECT_EQ(grows, 1);
  EXPECT_EQ(grown, 1);
  EXPECT_EQ(summary, 0) << "every underrun was already told";
}

TEST_F(DummyDevice, ASilentStageGrowsAtOnceAndTheLargestBufferStays) {
  Log::beginCapture();
  {
    DeviceOutput out(mixer, clock, 1024, 2048);
    ASSERT_TRUE(eventually([&] { return mixer.renderedFrames() > 4096; }));
    clock.underruns += 3;
    ASSERT_TRUE(eventually([&] {
      out.pump(-1, true);
      return out.bufferFrames() == 2048;
    }));
    // At the largest buffer, later underruns are counted and told at the end, never grown on.
    clock.underruns += 5;
    clock.underrunFrames += 1000;
    out.pump(-1, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out.pump(-1, true);
    EXPECT_EQ(out.bufferFrames(), 2048);
    EXPECT_EQ(out.underruns(), 8);
  }
  const auto lines = Log::endCapture();
  int summary = 0;
  for (const auto& l : lines) summary += l.text.find("Audio output underran 8 times in all") != std::string::npos;
  EXPECT_EQ(summary, 1);
}

}  // namespace
}  // namespace vrinko
