#pragma once
// Random draws. A draw between two reals may return either bound; a draw between two integers
// returns values from the lower bound up to, but not including, the upper one. Seedable, so that
// headless sessions are repeatable for a given seed.
#include <cstdint>

namespace vrinko {

class Random {
 public:
  static void seed(std::uint64_t s);
  static std::uint64_t currentSeed();
  // Uniform in [min, max] (both bounds reachable).
  static float range(float min, float max);
  // Uniform in [min, max); returns min when max <= min.
  static int range(int min, int max);
  // Uniform in [0, 1].
  static float value();
};

}  // namespace vrinko
