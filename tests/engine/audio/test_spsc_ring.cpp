// The command ring between the main thread and the audio thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "audio/src/spsc_ring.h"

namespace vrinko {
namespace {

TEST(SpscRing, RefusesWhenFullAndKeepsOrder) {
  SpscRing<int> ring(4);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(ring.push(i));
  // A refused push must leave the queue alone: the pops below still give 0 to 3 in order, and 99
  // never turns up.
  EXPECT_FALSE(ring.push(99));
  int v = -1;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ring.pop(v));
    EXPECT_EQ(v, i);
  }
  EXPECT_FALSE(ring.pop(v));
}

TEST(SpscRing, TwoThreadsPassEveryItemOnceInOrder) {
  SpscRing<std::uint64_t> ring(64);
  constexpr std::uint64_t kCount = 200000;
  std::thread producer([&] {
    // The count moves on only after a successful push, so a full ring makes the producer retry the
    // same number and none is skipped.
    for (std::uint64_t i = 0; i < kCount;)
      if (ring.push(i)) ++i;
  });
  std::uint64_t expected = 0;
  std::uint64_t v = 0;
  while (expected < kCount) {
    if (!ring.pop(v)) continue;
    ASSERT_EQ(v, expected);
    ++expected;
  }
  producer.join();
  EXPECT_FALSE(ring.pop(v));
}

}  // namespace
}  // namespace vrinko
