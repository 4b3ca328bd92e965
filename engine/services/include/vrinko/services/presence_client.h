#pragma once
// The desktop's realtime database: a client of the presence service in tools/presence_server
// over HTTP, at the database address (the setting "presence.databaseUrl"; empty by default, and
// then sign-in fails and nothing is written).
//
//   POST   {address}/signin                 -> {"userId": "...", "token": "...", "ttlSeconds": N}
//   PUT    {address}/records/{path}          body {"value": {".sv": "timestamp"}}
//   DELETE {address}/records/{path}
// with "Authorization: Bearer {token}" on the writes: the service lets a client write and delete
// only the record of its own user. The service keeps each record for ttlSeconds only; a path
// registered with removeOnDisconnect() is written again every ttlSeconds / 3 while this client
// runs, so a client that stops (quits without saying so, crashes, loses its network) has its
// record removed by the store's own expiry. The token never leaves this object (nor the log).
//
// Every call runs on one worker thread, in order; shutting down runs the calls already made
// (the removal at quit) before it joins.
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "vrinko/services/realtime_database.h"

namespace vrinko {

class World;
namespace services {
class TaskThread;
}

class PresenceClient final : public RealtimeDatabase {
 public:
  struct Options {
    std::string databaseUrl;   // the app's configured address ("" when none)
    double timeoutSeconds = 5;
  };
  explicit PresenceClient(Options options);
  ~PresenceClient() override;
  // Installs the world's RealtimeDatabase with options from the settings.
  static PresenceClient& install(World& world);

  void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
  std::string databaseUrl() const override;
  void setDatabaseUrl(const std::string& url) override;
  void signInAnonymouslyAsync(std::function<void(const AnonymousSignIn&)> continuation) override;
  void setServerTimestamp(const std::string& path) override;
  void removeValue(const std::string& path) override;
  void removeOnDisconnect(const std::string& path) override;

  // Waits until every call made so far has been answered (tests).
  void drain();

 private:
  struct State;
  void renew();
  std::shared_ptr<State> state_;
  std::unique_ptr<services::TaskThread> worker_;
};

}  // namespace vrinko
