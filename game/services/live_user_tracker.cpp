/*
 * Keeps a presence record in the realtime database through a chain of steps: start() asks for the
 * dependency check, its answer leads to the sign-in, and that answer to writing the record.
 * Answers arrive through the inbox that update() empties, so the chain advances only while updates
 * run. Pausing, resuming and quitting then remove or rewrite the same record, and an empty userId
 * makes all of these do nothing.
 */
#include "game/services/live_user_tracker.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/settings/settings.h"

namespace vrinko::game {

LiveUserTracker::Shared& LiveUserTracker::shared(World& w) { return w.context().get<Shared>(); }

void LiveUserTracker::awake() {
  Handle<LiveUserTracker>& instance = shared(world()).instance;
  // A second tracker, such as one from a reloaded scene, destroys its own object and leaves the
  // first registered.
  if (instance && instance.get() != this) {
    world().destroy(&object());
    return;
  }
  instance = this;
  world().dontDestroyOnLoad(&object());
}

void LiveUserTracker::start() {
  // A duplicate turned away in awake() must not sign in as well, should it still get here.
  if (shared(world()).instance.get() != this) return;
  db_ = world().services().get<RealtimeDatabase>();
  if (databaseUrl.empty())
    if (const Settings* s = world().services().get<Settings>()) databaseUrl = s->getString("presence.databaseUrl", "");
  if (!db_ || databaseUrl.empty()) {
    Log::info(db_ ? "Presence off: no database address (setting \"presence.databaseUrl\")"
                  : "Presence off: no realtime database on this platform");
    return;
  }
  // The callback holds the inbox by shared pointer and not the component, so an answer that comes
  // after the tracker is destroyed lands in a queue nobody reads.
  db_->checkAndFixDependenciesAsync([inbox = inbox_](DependencyStatus status) {
    inbox->post([status](LiveUserTracker& t) { t.OnDependencies(status); });
  });
}

void LiveUserTracker::update() {
  std::vector<Step> steps;
  {
    std::lock_guard lock(inbox_->mutex);
    // Taking the whole list keeps the lock short and lets steps run unlocked: OnDependencies
    // starts the sign-in, whose callback locks this same mutex to post.
    steps.swap(inbox_->steps);
  }
  for (auto& s : steps) s(*this);
}

void LiveUserTracker::OnDependencies(DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    Log::error(std::string("Could not resolve all database dependencies: ") + dependencyStatusName(status));
    return;
  }
  const std::string configured = db_->databaseUrl();
  // The address has to be set before root() is taken, since the record's path is built from dbRef.
  if (configured.empty() || configured != databaseUrl) db_->setDatabaseUrl(databaseUrl);
  dbRef = db_->root();
  SignInAnonymously();
}

void LiveUserTracker::SignInAnonymously() {
  if (!db_) return;
  db_->signInAnonymouslyAsync([inbox = inbox_](const AnonymousSignIn& result) {
    inbox->post([result](LiveUserTracker& t) { t.OnSignedIn(result); });
  });
}

void LiveUserTracker::OnSignedIn(const AnonymousSignIn& result) {
  if (!result.succeeded()) {
    Log::error("Anonymous sign-in failed: " + (result.cancelled ? std::string("cancelled") : result.error));
    return;
  }
  userId = result.userId;
  Log::info("Signed in anonymously: " + userId);
  MarkUserOnline();
}

void LiveUserTracker::MarkUserOnline() {
  // Without a user the path would name the whole folder.
  if (userId.empty() || !dbRef.valid()) return;
  const DatabaseReference record = dbRef.child(recordPath());
  // Registered before the write: in the other order, a connection lost between the two would leave
  // a record with nothing to remove it.
  record.removeOnDisconnect();
  record.setServerTimestamp();
  // One more subscription each time; removing a record twice is harmless.
  world().quitting().add([this] { MarkUserOffline(); }, this);
}

void LiveUserTracker::MarkUserOffline() {
  if (userId.empty() || !dbRef.valid()) return;
  dbRef.child(recordPath()).removeValue();
}

void LiveUserTracker::onApplicationPause(bool paused) {
  if (userId.empty()) return;
  if (paused) MarkUserOffline();
  else MarkUserOnline();
}

void LiveUserTracker::onDestroy() {
  // The quitting handlers capture this, so they must go before the component does.
  world().quitting().removeOwner(this);
  // A destroyed duplicate comes through here too; the comparison keeps it from clearing the live
  // tracker's handle.
  if (Handle<LiveUserTracker>& instance = shared(world()).instance; instance.get() == this) instance.reset();
}

void LiveUserTracker::describe(TypeBuilder<LiveUserTracker>& b) {
  b.field("appId", &LiveUserTracker::appId);
  b.field("databaseUrl", &LiveUserTracker::databaseUrl);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("SignInAnonymously", &LiveUserTracker::SignInAnonymously);
  b.op("MarkUserOnline", &LiveUserTracker::MarkUserOnline);
  b.op("MarkUserOffline", &LiveUserTracker::MarkUserOffline);
}

VRINKO_COMPONENT(LiveUserTracker)

}  // namespace vrinko::game
