/*
 * Keeps one reader for the run, fetches the configuration and writes its values into the shared
 * state the game reads. Check passes a fetched text to Apply; after a failure it resets the
 * defaults and starts itself again with a delay. Apply stores values as it reads them, then passes
 * them on to the menu and the promotion panels.
 */
#include "game/config/show.h"

#include "game/config/apps_images.h"
#include "game/config/config_file.h"
#include "game/config/game_settings.h"
#include "game/config/remote_fetch.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/scene/resources.h"

namespace vrinko::game {

Show::Shared& Show::shared(World& w) { return w.context().get<Shared>(); }

void Show::Init(World& w) {
  if (shared(w)._instance) return;
  Resources* res = Resources::of(w);
  if (!res || !res->instantiate("Show")) Log::error("Show: the \"Show\" template could not be built");
}

void Show::ResetDefaults(World& w) {
  // The comment and the promoted games' names and links are left untouched.
  Shared& s = shared(w);
  s.Show_Ads = true;
  s.TimerAds = 30;
  s.Show_Featured = false;
  s.InReview = false;
}

void Show::awake() {
  Shared& s = shared(world());
  // A second reader removes itself before it can start a fetch of its own.
  if (s._instance && s._instance.get() != this) {
    world().destroy(&object());
    return;
  }
  s._instance = this;
  world().dontDestroyOnLoad(&object());
  startRoutine(Check(0));
}

Routine Show::Check(double wait) {
  if (wait != 0) co_await wait::seconds(wait);
  ++shared(world()).attempts_;
  config::Fetch fetch = config::startFetch(world(), kPath);
  if (fetch.noHost) {
    // The desktop's normal case: the built-in values are the configuration for the whole run.
    Log::info("Configuration: no host is set (config.host); the built-in values apply for this run");
    co_return;
  }
  if (fetch.request) co_await fetch.request->untilDone();
  if (!fetch.finish(config::maxFileBytes(world()))) {
    Log::info("Error .. " + fetch.error);
    ResetDefaults(world());
    shared(world()).state_ = State::Retrying;
    startRoutine(Check(kRetrySeconds));
    co_return;
  }
  Log::info("Found ... ==>" + fetch.text + "<==");
  // Set before Apply and whatever it returns: a file that ends early also counts as configured and
  // is not fetched again.
  shared(world()).state_ = State::Configured;
  Apply(fetch.text);
}

bool Show::Apply(const std::string& text) {
  longStringFromFile = text;
  Shared& s = shared(world());
  const std::vector<std::string> lines = config::significantLines(text);
  const auto at = [&](std::size_t i) -> const std::string* {
    if (i < lines.size()) return &lines[i];
    Log::error("The configuration file ends before its line " + std::to_string(i) + " (" +
               std::to_string(lines.size()) + " significant lines); the rest keeps its values");
    return nullptr;
  };
  const std::string* line = at(0);
  if (!line) return false;
  s.Show_Ads = config::isTrue(*line);
  if (!(line = at(1))) return false;
  s.Show_Featured = config::isTrue(*line);
  if (s.Show_Featured) {
    std::string* targets[] = {&s.Featured_comment, &s.app1_name, &s.app1_image_link, &s.app1_id,         &s.app2_name,
                              &s.app2_image_link,  &s.app2_id,   &s.app3_name,       &s.app3_image_link, &s.app3_id};
    for (std::size_t i = 0; i < std::size(targets); ++i) {
      if (!(line = at(2 + i))) return false;
      *targets[i] = *line;
    }
    if (::vrinko::game::GameSettings* menu = s.GameSettings.get()) menu->ShowFeatured(true);
  }
  if (::vrinko::game::Apps_Images* promo = Apps_Images.get()) promo->LetsGo();
  if (!(line = at(12))) return false;
  // "45.5" gives 45.5; "30s" gives nothing, and both TimerAds and InReview keep their values.
  const std::optional<float> gap = config::secondsValue(*line);
  if (!gap) {
    Log::error("The configuration's line 12 is not a number of seconds: " + quotedOutside(*line));
    return false;
  }
  s.TimerAds = *gap;
  if (!(line = at(13))) return false;
  s.InReview = config::isTrue(*line);
  return true;
}

void Show::describe(TypeBuilder<Show>& b) { b.field("Apps_Images", &Show::Apps_Images); }

VRINKO_COMPONENT(Show)

}  // namespace vrinko::game
