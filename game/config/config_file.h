#pragma once
// The remote configuration's text format, shared by both configuration files: lines split at
// every CR and LF, empty lines dropped, lines that begin with "//" or "#" dropped (only the very
// first characters count, so "  // x" is a value), and the rest taken by position from 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrinko::game::config {

std::vector<std::string> significantLines(std::string_view text);

// A switch in the file is on exactly when its line is "true": case-sensitive, untrimmed.
inline bool isTrue(std::string_view line) { return line == "true"; }

// A number of seconds written with a dot ("30", "45.5"); nothing when the whole line is not one
// finite number. The file is written once for every player, so it is read the same way whatever
// the player's own number format is.
std::optional<float> secondsValue(std::string_view line);

// The "v" value of a request: the local date and time in 100-nanosecond ticks since the start of
// year 1, in decimal. Each call returns a larger value than the one before, so no two requests
// of a run share an address even within one tick.
std::string requestTicks();

// The address of a configuration file on the configuration host: "https://" is assumed when the
// host names no scheme. Empty when no host is configured.
std::string fileAddress(const std::string& host, std::string_view path, const std::string& ticks);

}  // namespace vrinko::game::config
