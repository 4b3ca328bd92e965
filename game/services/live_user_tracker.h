#pragma once
// LiveUserTracker: marks the running game as online in the realtime database, so the number of
// players online can be counted on the server side. It signs in anonymously and, while the game
// is in the foreground, keeps one record at "activeUsers/" + appId + "/" + userId holding the
// server's own time. The server removes the record if this client disconnects; the tracker
// removes it itself when the game is paused or quits. Nothing in the game reads it back.
//
// States: Inactive (no address, dependencies missing or sign-in failed) -> Signed in and online
// -> (pause) offline -> (resume) online ... -> quit: offline.
//
// Threads: the SDK answers the dependency check and the sign-in on its worker thread. Those
// continuations only hand their answer to this component's inbox; the next steps (sign-in,
// writing the record, subscribing to the quitting notification) run on the main thread in the
// next update, so userId and the quitting notification are touched by the main thread alone.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/services/realtime_database.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class World;
}  // namespace vrinko

namespace vrinko::game {

class LiveUserTracker : public Component {
 public:
  // What the whole run shares: the one live tracker.
  struct Shared {
    Handle<LiveUserTracker> instance;
  };
  static Shared& shared(World& w);

  std::string appId = "quenzibeats";
  // The database address; when the scene leaves it empty, the setting "presence.databaseUrl"
  // (empty by default: presence is off).
  std::string databaseUrl;
  std::string userId;
  DatabaseReference dbRef;

  void SignInAnonymously();
  void MarkUserOnline();
  void MarkUserOffline();
  std::string recordPath() const { return "activeUsers/" + appId + "/" + userId; }

  void awake() override;
  void start() override;
  void update() override;
  void onApplicationPause(bool paused) override;
  void onDestroy() override;
  static void describe(TypeBuilder<LiveUserTracker>& b);

 private:
  using Step = std::function<void(LiveUserTracker&)>;
  struct Inbox {
    std::mutex mutex;
    std::vector<Step> steps;
    void post(Step s) {
      std::lock_guard lock(mutex);
      steps.push_back(std::move(s));
    }
  };
  void OnDependencies(DependencyStatus status);
  void OnSignedIn(const AnonymousSignIn& result);

  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  RealtimeDatabase* db_ = nullptr;
};

}  // namespace vrinko::game
