#pragma once
// MyAnalytics: the analytics front. It reports how long the player stays on each stage ("level")
// to both analytics layers: the progression layer always, the event service only once its
// dependency check has confirmed it (analyticsApp set).
//
// Level state: Closed -> StartLevel -> Open -> EndLevelEvent -> Closed. A second start while open
// logs "2 event Level Start" and restarts the level; an end while closed does nothing. The first
// instance becomes myAnalytics and lives for the whole run; later ones neither initialize nor
// register.
//
// Threads: the dependency check answers on a worker thread; its continuation only stores the
// app's handle (one atomic write, into a slot that outlives this component). Everything else runs
// on the main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AnalyticsApp;
class World;
}  // namespace vrinko

namespace vrinko::game {

class MyAnalytics : public Component {
 public:
  // What the whole run shares: the front in use (the first one).
  struct Shared {
    Handle<MyAnalytics> myAnalytics;
  };
  static Shared& shared(World& w);

  // Game time at which the current level started (seconds, kept in double precision so that
  // a long session still reports exact hundredths).
  double _timerStart = 0;
  std::string currentLevel;
  bool _startdLevel = false;

  // Set once the service reports its dependencies available (null before, and after a failure).
  AnalyticsApp* analyticsApp() const { return analyticsApp_->load(); }

  void StartLevel(const std::string& level);
  void EndLevelEvent();
  void Initialize();

  // Hundredths of a second, rounded to the nearest with ties to the even number.
  static std::int32_t PlayTimeHundredths(double seconds);
  static std::int32_t RoundTiesToEven(double value);

  void awake() override;
  void start() override;
  void onDestroy() override;
  static void describe(TypeBuilder<MyAnalytics>& b);

 private:
  std::shared_ptr<std::atomic<AnalyticsApp*>> analyticsApp_ = std::make_shared<std::atomic<AnalyticsApp*>>(nullptr);
  bool kept_ = false;
};

}  // namespace vrinko::game
