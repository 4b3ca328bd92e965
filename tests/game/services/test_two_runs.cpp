// Two runs side by side in one process: what a run shares (a service's one live instance, the
// flag of the connectivity check) lives in that run's world, so the second world's component is
// the first of its own run, never taken for a copy of the other world's and removed.
#include <gtest/gtest.h>

#include <memory>

#include "game/services/live_user_tracker.h"
#include "game/services/my_analytics.h"
#include "game/services/notification_manager_android.h"
#include "game/services/wifi_check.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/time.h"
#include "vrinko/core/world.h"

namespace vrinko::game::test {
namespace {

TEST(TwoRuns, EachWorldKeepsItsOwnSingleInstances) {
  struct Case {
    const char* what;
    Component* (*add)(Object&);
    // The run's one instance as its world holds it; null where the run keeps only a flag.
    Component* (*held)(World&);
  };
  const Case cases[] = {
      {"WifiCheck", [](Object& o) -> Component* { return o.addComponent<WifiCheck>(); }, nullptr},
      {"LiveUserTracker", [](Object& o) -> Component* { return o.addComponent<LiveUserTracker>(); },
       [](World& w) -> Component* { return LiveUserTracker::shared(w).instance.get(); }},
      {"NotificationManagerAndroid",
       [](Object& o) -> Component* { return o.addComponent<NotificationManagerAndroid>(); },
       [](World& w) -> Component* { return NotificationManagerAndroid::shared(w).instance.get(); }},
      {"MyAnalytics", [](Object& o) -> Component* { return o.addComponent<MyAnalytics>(); },
       [](World& w) -> Component* { return MyAnalytics::shared(w).myAnalytics.get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::beginCapture();  // the bare worlds have no platform services; what they say is not the point
    World first(std::make_unique<FixedStepTimeSource>(60.0));
    World second(std::make_unique<FixedStepTimeSource>(60.0));
    Handle<Component> inFirst = c.add(*first.createObject("First"));
    first.step();
    Handle<Component> inSecond = c.add(*second.createObject("Second"));
    second.step();
    first.step();
    Log::endCapture();
    EXPECT_TRUE(inFirst);
    EXPECT_TRUE(inSecond) << "removed as a copy of the other world's";
    if (c.held) {
      EXPECT_EQ(c.held(first), inFirst.get());
      EXPECT_EQ(c.held(second), inSecond.get());
    }
  }
}

}  // namespace
}  // namespace vrinko::game::test
