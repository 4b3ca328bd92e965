/*
 * Supplies time as seconds since construction, read from the steady clock so that changes to the
 * system clock cannot make it jump.
 */
#include "vrinko/core/time.h"

#include <chrono>

namespace vrinko {

namespace {
std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealTimeSource::RealTimeSource() : startNs_(nowNs()) {}
double RealTimeSource::frameTime(std::uint64_t) { return realTime(); }
double RealTimeSource::realTime() { return static_cast<double>(nowNs() - startNs_) * 1e-9; }

}  // namespace vrinko
