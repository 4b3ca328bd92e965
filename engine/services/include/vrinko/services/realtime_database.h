#pragma once
// A realtime database with anonymous sign-in, server timestamps and removal on disconnect, as an
// interface a phone SDK or the desktop can fill (world.services().get<RealtimeDatabase>()).
//
// Asynchronous calls (the dependency check, the sign-in) run their continuations on a worker
// thread: a continuation must only store what it is told and hand the rest to the main thread.
// Writes are not awaited; their failures are the SDK's to log.
// The desktop fills it with PresenceClient (presence_client.h).
#include <functional>
#include <string>

#include "vrinko/services/dependency_status.h"

namespace vrinko {

struct AnonymousSignIn {
  bool completed = false;
  bool cancelled = false;
  bool faulted = false;
  std::string error;   // when faulted
  std::string userId;  // when completed
  bool succeeded() const { return completed && !cancelled && !faulted; }
};

class RealtimeDatabase;

// A place in the database: the root, or a child path below it ("activeUsers/app/user").
class DatabaseReference {
 public:
  DatabaseReference() = default;
  DatabaseReference(RealtimeDatabase* db, std::string path) : db_(db), path_(std::move(path)) {}
  bool valid() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  DatabaseReference child(const std::string& path) const {
    return {db_, path_.empty() ? path : path_ + "/" + path};
  }
  // The value becomes the database server's own clock at the moment it stores it.
  void setServerTimestamp() const;
  void removeValue() const;
  // Asks the server to remove the value when this client disconnects.
  void removeOnDisconnect() const;

 private:
  RealtimeDatabase* db_ = nullptr;
  std::string path_;
};

class RealtimeDatabase {
 public:
  virtual ~RealtimeDatabase() = default;
  virtual void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
  // The default app's configured database address ("" when it has none), and changing it.
  virtual std::string databaseUrl() const = 0;
  virtual void setDatabaseUrl(const std::string& url) = 0;
  virtual void signInAnonymouslyAsync(std::function<void(const AnonymousSignIn&)> continuation) = 0;
  DatabaseReference root() { return {this, ""}; }

  virtual void setServerTimestamp(const std::string& path) = 0;
  virtual void removeValue(const std::string& path) = 0;
  virtual void removeOnDisconnect(const std::string& path) = 0;
};

inline void DatabaseReference::setServerTimestamp() const {
  if (db_) db_->setServerTimestamp(path_);
}
inline void DatabaseReference::removeValue() const {
  if (db_) db_->removeValue(path_);
}
inline void DatabaseReference::removeOnDisconnect() const {
  if (db_) db_->removeOnDisconnect(path_);
}

}  // namespace vrinko
