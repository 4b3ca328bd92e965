/*
 * Draws pseudo-random numbers from one engine shared by every caller, so the same seed followed by
 * the same order of calls repeats the same sequence.
 */
#include "vrinko/core/random.h"

#include <random>

namespace vrinko {

namespace {
struct RandomState {
  std::uint64_t seed = 0x5eed;
  std::mt19937_64 engine{0x5eed};
};
RandomState& state() {
  static RandomState s;
  return s;
}
}  // namespace

void Random::seed(std::uint64_t s) {
  state().seed = s;
  state().engine.seed(s);
}

std::uint64_t Random::currentSeed() { return state().seed; }

float Random::value() {
  // 24 random bits over 2^24 - 1: both 0 and 1 are reachable.
  const auto bits = state().engine() >> 40;
  return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
  // An empty or reversed interval gives min without using up a draw. Otherwise max is excluded:
  // range(0, 3) yields 0, 1 or 2.
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(state().engine);
}

}  // namespace vrinko
