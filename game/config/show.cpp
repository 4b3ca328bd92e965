#include "game/config/show.h"

#include "game/config/apps_images.h"
#include "game/config/config_file.h"
#include "game/config/remote_fetch.h"
#include "game/config/game_settings.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/scene/resources.h"

namespace vrinko::game {

bool Show::Show_Ads = true;
float Show::TimerAds = 30;
bool Show::Show_Featured = false;
bool Show::InReview = false;
std::string Show::Featured_comment;
std::string Show::app1_name, Show::app1_image_link, Show::app1_id;
std::string Show::app2_name, Show::app2_image_link, Show::app2_id;
std::string Show::app3_name, Show::app3_image_link, Show::app3_id;
Handle<Show> Show::_instance;
Handle<GameSettings> Show::GameSettings;
Show::State Show::state_ = Show::State::Defaults;
int Show::attempts_ = 0;

void Show::Init() {
  if (_instance) return;
  World* w = World::current();
  Resources* res = w ? Resources::of(*w) : nullptr;
  if (!res || !res->instantiate("Show")) Log::error("Show: the \"Show\" template could not be built");
}

void Show::ResetDefaults() {
  Show_Ads = true;
  TimerAds = 30;
  Show_Featured = false;
  InReview = false;
}

void Show::ResetStatics() {
  ResetDefaults();
  Featured_comment.clear();
  for (std::string* s : {&app1_name, &app1_image_link, &app1_id, &app2_name, &app2_image_link, &app2_id, &app3_name,
                         &app3_image_link, &app3_id})
    s->clear();
  _instance.reset();
  GameSettings.reset();
  state_ = State::Defaults;
  attempts_ = 0;
}

void Show::awake() {
  if (_instance && _instance.get() != this) {
    world().destroy(&object());
    return;
  }
  _instance = this;
  world().dontDestroyOnLoad(&object());
  startRoutine(Check(0));
}

Routine Show::Check(double wait) {
  if (wait != 0) co_await wait::seconds(wait);
  ++attempts_;
  config::Fetch fetch = config::startFetch(world(), kPath);
  if (fetch.request) co_await fetch.request->untilDone();
  if (!fetch.finish(config::maxFileBytes(world()))) {
    Log::info("Error .. " + fetch.error);
    ResetDefaults();
    state_ = State::Retrying;
    startRoutine(Check(kRetrySeconds));
    co_return;
  }
  Log::info("Found ... ==>" + fetch.text + "<==");
  state_ = State::Configured;
  Apply(fetch.text);
}

bool Show::Apply(const std::string& text) {
  longStringFromFile = text;
  const std::vector<std::string> lines = config::significantLines(text);
  const auto at = [&](std::size_t i) -> const std::string* {
    if (i < lines.size()) return &lines[i];
    Log::error("The configuration file ends before its line " + std::to_string(i) + " (" +
               std::to_string(lines.size()) + " significant lines); the rest keeps its values");
    return nullptr;
  };
  const std::string* line = at(0);
  if (!line) return false;
  Show_Ads = config::isTrue(*line);
  if (!(line = at(1))) return false;
  Show_Featured = config::isTrue(*line);
  if (Show_Featured) {
    std::string* targets[] = {&Featured_comment, &app1_name, &app1_image_link, &app1_id,         &app2_name,
                              &app2_image_link,  &app2_id,   &app3_name,       &app3_image_link, &app3_id};
    for (std::size_t i = 0; i < std::size(targets); ++i) {
      if (!(line = at(2 + i))) return false;
      *targets[i] = *line;
    }
    if (::vrinko::game::GameSettings* menu = GameSettings.get()) menu->ShowFeatured(true);
  }
  if (::vrinko::game::Apps_Images* promo = Apps_Images.get()) promo->LetsGo();
  if (!(line = at(12))) return false;
  const std::optional<float> gap = config::secondsValue(*line);
  if (!gap) {
    Log::error("The configuration's line 12 is not a number of seconds: \"" + *line + "\"");
    return false;
  }
  TimerAds = *gap;
  if (!(line = at(13))) return false;
  InReview = config::isTrue(*line);
  return true;
}

void Show::describe(TypeBuilder<Show>& b) { b.field("Apps_Images", &Show::Apps_Images); }

VRINKO_COMPONENT(Show)

}  // namespace vrinko::game
