// The hand-off between the audio thread and the main thread: buffers arrive whole or not at
// all, nothing is captured after a stop, and the audio thread only ever writes into space made
// ready before it needed it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/recording/capture_queue.h"

namespace vrinko::game::test {
namespace {

constexpr std::size_t kBlock = CaptureQueue::kBlockSamples;

// Beyond the ready lead a buffer is dropped whole and counted; a top-up makes room again and the
// samples stay in order across block edges.
TEST(CaptureQueue, BuffersAreAppendedWholeOrNotAtAll) {
  CaptureQueue q(/*maxBlocks=*/4, /*lead=*/1);
  q.startCapture();
  std::vector<float> buf(1000);
  float next = 0;
  auto fill = [&] { for (float& x : buf) x = next++; };
  std::size_t appended = 0;
  while (appended + buf.size() <= kBlock) {
    fill();
    q.append(buf.data(), buf.size());
    appended += buf.size();
  }
  EXPECT_EQ(q.size(), appended);
  fill();
  q.append(buf.data(), buf.size());  // crosses into a block that is not ready
  EXPECT_EQ(q.size(), appended) << "no part of a buffer that does not fit";
  EXPECT_EQ(q.dropped(), 1u);
  q.topUp();
  fill();
  q.append(buf.data(), buf.size());
  EXPECT_EQ(q.size(), appended + buf.size());
  q.stopCapture();
  const std::vector<float> all = q.copy();
  ASSERT_EQ(all.size(), appended + buf.size());
  for (std::size_t i = 0; i < appended; ++i) ASSERT_EQ(all[i], static_cast<float>(i));
  // The dropped buffer is missing, the one after it follows directly.
  EXPECT_EQ(all[appended], static_cast<float>(appended + buf.size()));
  EXPECT_EQ(all.back(), next - 1);
}

// The table never grows: once every block is filled, later buffers are dropped, not written
// out of bounds.
TEST(CaptureQueue, TheTableIsTheCeiling) {
  CaptureQueue q(2, 8);
  EXPECT_EQ(q.readyBlocks(), 2u);
  q.startCapture();
  std::vector<float> buf(kBlock / 2, 1.0f);
  for (int i = 0; i < 5; ++i) {
    q.append(buf.data(), buf.size());
    q.topUp();
  }
  EXPECT_EQ(q.size(), 2 * kBlock);
  EXPECT_EQ(q.dropped(), 1u);
  q.clear();
  EXPECT_EQ(q.size(), 0u);
  EXPECT_EQ(q.dropped(), 0u);
}

// After a recording the blocks beyond the lead are retired and freed a few at a time; a new
// recording takes them back before it makes new ones.
TEST(CaptureQueue, FinishedBlocksAreFreedBitByBitOrReused) {
  CaptureQueue q(16, 2);
  q.startCapture();
  std::vector<float> buf(kBlock, 0.5f);
  for (int i = 0; i < 10; ++i) {
    q.append(buf.data(), buf.size());
    q.topUp();
  }
  EXPECT_EQ(q.size(), 10 * kBlock);
  q.clear();
  EXPECT_EQ(q.readyBlocks(), 2u);
  EXPECT_EQ(q.releaseRetired(3), 7u);
  q.startCapture();
  for (int i = 0; i < 4; ++i) {
    q.append(buf.data(), buf.size());
    q.topUp();
  }
  EXPECT_EQ(q.releaseRetired(0), 3u) << "four blocks taken back from the retired ones";
  EXPECT_EQ(q.releaseRetired(100), 0u);
  q.stopCapture();
  EXPECT_EQ(q.copy(), std::vector<float>(4 * kBlock, 0.5f));
}

// An audio thread appends as fast as it can while the main thread stops capture at random
// moments: every stop sees a whole number of buffers, and the count never moves after a stop.
TEST(CaptureQueue, NothingArrivesAfterStopAndNoBufferIsCut) {
  CaptureQueue q(64, 64);
  constexpr std::size_t kBuf = 1024;  // 512 stereo frames, the device buffer
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> buf(kBuf, 0.5f);
    while (!done.load()) q.append(buf.data(), buf.size());
  });
  for (int round = 0; round < 200; ++round) {
    q.startCapture();
    std::this_thread::sleep_for(std::chrono::microseconds(50 + 37 * (round % 7)));
    q.stopCapture();
    const std::size_t atStop = q.size();
    ASSERT_EQ(atStop % kBuf, 0u) << "round " << round;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_EQ(q.size(), atStop) << "captured after the stop in round " << round;
    if (q.size() > 32 * kBlock) q.clear();
  }
  done = true;
  audio.join();
}

}  // namespace
}  // namespace vrinko::game::test
