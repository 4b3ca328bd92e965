/*
 * Fetches a second configuration file once and sets one shared flag from it. The first instance
 * survives scene changes and runs fetchOnce, which hands the text to Apply.
 */
#include "game/config/show_android.h"

#include "game/config/config_file.h"
#include "game/config/remote_fetch.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/net/web_requests.h"

namespace vrinko::game {

ShowAndroid::Shared& ShowAndroid::shared(World& w) { return w.context().get<Shared>(); }

void ShowAndroid::awake() {
  Shared& s = shared(world());
  // A later copy removes itself before it starts another fetch.
  if (s._instance && s._instance.get() != this) {
    world().destroy(&object());
    return;
  }
  s._instance = this;
  world().dontDestroyOnLoad(&object());
  startRoutine(fetchOnce());
}

Routine ShowAndroid::fetchOnce() {
  config::Fetch fetch = config::startFetch(world(), kPath);
  // No host: Show_Original keeps its built-in value, and Show has already said so in the log.
  if (fetch.noHost) co_return;
  // With no request there is nothing to wait for; finish then returns false and the error from
  // startFetch is logged.
  if (fetch.request) co_await fetch.request->untilDone();
  if (!fetch.finish(config::maxFileBytes(world()))) {
    Log::info("Error .. " + fetch.error);
    shared(world()).Show_Original = true;
    co_return;
  }
  Log::info("Found ... ==>" + fetch.text + "<==");
  Apply(fetch.text);
}

void ShowAndroid::Apply(const std::string& text) {
  longStringFromFile = text;
  const std::vector<std::string> lines = config::significantLines(text);
  // The match is exact: "true" turns the flag on, "True" turns it off.
  if (!lines.empty()) shared(world()).Show_Original = config::isTrue(lines[0]);
}

void ShowAndroid::describe(TypeBuilder<ShowAndroid>&) {}

VRINKO_COMPONENT(ShowAndroid)

}  // namespace vrinko::game
