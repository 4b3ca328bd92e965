/*
 * Turns configuration text into values and builds the address it is fetched from. significantLines
 * cuts the text into lines that readers pick by position, secondsValue reads a number from one
 * line, and fileAddress joins host, path and the stamp from requestTicks. The only state kept
 * between calls is the last stamp, guarded by a mutex.
 */
#include "game/config/config_file.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace vrinko::game::config {

std::vector<std::string> significantLines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  const auto take = [&](std::size_t end) {
    const std::string_view line = text.substr(start, end - start);
    const bool comment = line.substr(0, 2) == "//" || line.substr(0, 1) == "#";
    if (!line.empty() && !comment) out.emplace_back(line);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair leaves an empty piece between its two characters, which take drops, so both
    // line endings give the same list.
    if (text[i] == '\r' || text[i] == '\n') {
      take(i);
      start = i + 1;
    }
  }
  take(text.size());
  return out;
}

std::optional<float> secondsValue(std::string_view line) {
  float v = 0;
  const char* end = line.data() + line.size();
  const auto [p, ec] = std::from_chars(line.data(), end, v);
  // The whole line must be used up, so "30s" gives nothing.
  if (line.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string requestTicks() {
  using namespace std::chrono;
  // 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
  constexpr std::int64_t kEpochSeconds = 62135596800LL;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const std::int64_t sinceEpoch =
      duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(now.time_since_epoch()).count();
  std::int64_t ticks = sinceEpoch + (kEpochSeconds + static_cast<std::int64_t>(local.tm_gmtoff)) * 10000000LL;
  static std::mutex m;
  static std::int64_t last = 0;
  {
    std::lock_guard lock(m);
    // When the clock stands still or is set back, the last value plus one is used instead.
    if (ticks <= last) ticks = last + 1;
    last = ticks;
  }
  return std::to_string(ticks);
}

std::string fileAddress(const std::string& host, std::string_view path, const std::string& ticks) {
  if (host.empty()) return {};
  std::string base = host.find("://") == std::string::npos ? "https://" + host : host;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + std::string(path) + "?v=" + ticks;
}

}  // namespace vrinko::game::config
