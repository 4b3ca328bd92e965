#pragma once
// One GET of a configuration file for the two readers: the address from the "config.host"
// setting, the "v" ticks, and the size cap "config.maxBytes". The result is delivered on the
// main thread; `error` is empty on success.
#include <memory>
#include <string>
#include <string_view>

#include "vrinko/core/routine.h"

namespace vrinko {
class World;
class WebRequest;
}  // namespace vrinko

namespace vrinko::game::config {

struct Fetch {
  std::shared_ptr<WebRequest> request;  // null when no request could be made
  std::string error;                    // set at once when no request could be made
  // No configuration host is set (the desktop's default): there is nothing to fetch in this run,
  // which is no failure and nothing to try again.
  bool noHost = false;
  // After the wait: the text, or the error.
  std::string text;
  bool finish(std::size_t maxBytes);
};

// Starts the request; `co_await fetch.request->untilDone()` when fetch.request is set.
Fetch startFetch(World& world, std::string_view path);
std::size_t maxFileBytes(World& world);

}  // namespace vrinko::game::config
