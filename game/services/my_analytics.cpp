#include "game/services/my_analytics.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/services/analytics.h"

namespace vrinko::game {

MyAnalytics::Shared& MyAnalytics::shared(World& w) { return w.context().get<Shared>(); }

namespace {
constexpr const char* kStartEvent = "Level Start - PlayTime";
constexpr const char* kEndEvent = "Level End - PlayTime";
}  // namespace

std::int32_t MyAnalytics::RoundTiesToEven(double value) {
  // nearbyint rounds in the current mode; the default one is to nearest, ties to even.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(saved);
  // A level left open for more than 248 days would not fit; it reports the largest value.
  if (!(r >= std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

std::int32_t MyAnalytics::PlayTimeHundredths(double seconds) { return RoundTiesToEven(seconds * 100.0); }

void MyAnalytics::awake() {
  // Kept from the moment it is made, so a screen change before its first frame does not take it.
  if (!shared(world()).myAnalytics) {
    kept_ = true;
    world().dontDestroyOnLoad(&object());
  }
}

void MyAnalytics::start() {
  Handle<MyAnalytics>& myAnalytics = shared(world()).myAnalytics;
  if (myAnalytics) return;
  // The desktop and phones other than iOS need no tracking authorization first.
  Initialize();
  myAnalytics = this;
}

void MyAnalytics::onDestroy() {
  if (Handle<MyAnalytics>& myAnalytics = shared(world()).myAnalytics; myAnalytics.get() == this) myAnalytics.reset();
}

void MyAnalytics::Initialize() {
  if (auto* progression = world().services().get<ProgressionAnalytics>()) progression->initialize();
  auto* service = world().services().get<AnalyticsService>();
  if (!service) {
    Log::error("Could not resolve all analytics dependencies: no analytics service");
    return;
  }
  // The continuation runs on the SDK's worker: it stores the handle and nothing else.
  service->checkAndFixDependenciesAsync([slot = analyticsApp_, service](DependencyStatus status) {
    if (status == DependencyStatus::Available) slot->store(&service->defaultApp());
    else Log::error(std::string("Could not resolve all analytics dependencies: ") + dependencyStatusName(status));
  });
}

void MyAnalytics::StartLevel(const std::string& level) {
  if (_startdLevel) Log::error("2 event Level Start");
  _startdLevel = true;
  _timerStart = world().time().time;
  currentLevel = level;
  if (auto* progression = world().services().get<ProgressionAnalytics>())
    progression->addProgressionEvent(ProgressionStatus::Start, currentLevel);
  if (AnalyticsApp* app = analyticsApp()) app->logEvent(kStartEvent, {{currentLevel, 0}});
}

void MyAnalytics::EndLevelEvent() {
  if (!_startdLevel) return;
  _startdLevel = false;
  const std::int32_t t = PlayTimeHundredths(world().time().time - _timerStart);
  if (auto* progression = world().services().get<ProgressionAnalytics>())
    progression->addProgressionEvent(ProgressionStatus::Complete, currentLevel, t);
  if (AnalyticsApp* app = analyticsApp()) app->logEvent(kEndEvent, {{currentLevel, t}});
}

void MyAnalytics::describe(TypeBuilder<MyAnalytics>& b) {
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("StartLevel", &MyAnalytics::StartLevel);
  b.op("EndLevelEvent", &MyAnalytics::EndLevelEvent);
  b.op("Initialize", &MyAnalytics::Initialize);
}

VRINKO_COMPONENT(MyAnalytics)

}  // namespace vrinko::game
