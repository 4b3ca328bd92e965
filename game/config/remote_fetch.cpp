/*
 * Starts one GET of a configuration file and turns its outcome into text or an error. Callers run
 * startFetch, wait if there is a request, then call finish.
 */
#include "game/config/remote_fetch.h"

#include "game/config/config_file.h"
#include "vrinko/core/world.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/settings/settings.h"

namespace vrinko::game::config {

Fetch startFetch(World& world, std::string_view path) {
  Fetch f;
  const Settings* s = world.services().get<Settings>();
  const std::string host = s ? s->getString("config.host") : std::string();
  const std::string address = fileAddress(host, path, requestTicks());
  WebRequests* web = world.services().get<WebRequests>();
  // Set alongside the error, so callers must test it first to tell this case from a failure.
  f.noHost = host.empty();
  if (address.empty()) f.error = "no configuration host is set (config.host)";
  else if (!web) f.error = "no web requests in this build";
  else f.request = web->getText(address);
  return f;
}

std::size_t maxFileBytes(World& world) {
  const Settings* s = world.services().get<Settings>();
  // A negative setting becomes 0, which lets only an empty file through.
  return static_cast<std::size_t>(std::max<std::int64_t>(0, s ? s->getInt("config.maxBytes", 65536) : 65536));
}

bool Fetch::finish(std::size_t maxBytes) {
  // The error from startFetch stands.
  if (!request) return false;
  if (!request->succeeded()) {
    error = request->error();
    return false;
  }
  // A file of exactly maxBytes still passes.
  if (request->bytes().size() > maxBytes) {
    error = "the configuration file is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  text = request->bytes();
  return true;
}

}  // namespace vrinko::game::config
