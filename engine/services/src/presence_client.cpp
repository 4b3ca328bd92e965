#include "vrinko/services/presence_client.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "percent_encoding.h"
#include "task_thread.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/net/http_call.h"
#include "vrinko/settings/settings.h"

namespace vrinko {

// Tasks hold it by shared pointer. The token and the log-once flag need no lock, as only tasks on
// the worker touch them.
struct PresenceClient::State {
  mutable std::mutex mutex;
  Options options;
  std::string token;                     // worker thread only
  std::set<std::string> onDisconnect;    // paths the server is to drop when this client stops
  std::set<std::string> live;            // paths this client has written and not removed
  bool writeFailureLogged = false;
  // Set when the client shuts down: calls still queued after this moment are dropped, so a
  // service that does not answer holds the end of the run for one time-out, not one per call.
  std::atomic<std::int64_t> deadlineNs{0};
  bool pastDeadline() const {
    // Zero means the client is not shutting down. Both sides are in the steady clock's own ticks.
    const std::int64_t d = deadlineNs.load();
    return d != 0 && std::chrono::steady_clock::now().time_since_epoch().count() > d;
  }
};

namespace {
std::string trimSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

struct SignInAnswer {
  std::string userId, token;
  double ttlSeconds = 30;
};

// The user id names the record's path: a plain name, as the service makes them.
bool plainName(const std::string& s) {
  return !s.empty() && s.size() <= 64 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// The token goes into a header: visible ASCII only, so no answer can add a header of its own.
bool headerSafe(const std::string& s) {
  return !s.empty() && s.size() <= 1024 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

// Reads a sign-in answer without throwing: this runs on the worker thread, where an exception
// would end the game. Anything but the expected shape is refused whole.
bool readSignInAnswer(const std::string& body, SignInAnswer& out) {
  const auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object()) return false;
  const auto user = j.find("userId"), token = j.find("token"), ttl = j.find("ttlSeconds");
  if (user == j.end() || !user->is_string() || token == j.end() || !token->is_string()) return false;
  out.userId = user->get<std::string>();
  out.token = token->get<std::string>();
  if (!plainName(out.userId) || !headerSafe(out.token)) return false;
  if (ttl != j.end()) {
    if (!ttl->is_number()) return false;
    out.ttlSeconds = ttl->get<double>();
    // From a tenth of a second (the service's own floor) to a day.
    if (!std::isfinite(out.ttlSeconds) || out.ttlSeconds < 0.1 || out.ttlSeconds > 86400) return false;
  }
  return true;
}
}  // namespace

PresenceClient::PresenceClient(Options options)
    : state_(std::make_shared<State>()), worker_(std::make_unique<services::TaskThread>()) {
  state_->options = std::move(options);
  state_->options.databaseUrl = trimSlash(state_->options.databaseUrl);
}

PresenceClient::~PresenceClient() {
  // With no address there is nothing to send, so the grace is zero and queued calls are dropped at
  // once.
  std::chrono::duration<double> grace(databaseUrl().empty() ? 0.0 : state_->options.timeoutSeconds);
  state_->deadlineNs = (std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(grace))
                           .time_since_epoch()
                           .count();
  // The deadline has to be set before this join, since the queued tasks read it. Tasks that
  // captured this also rely on the worker ending here, while the object is whole.
  worker_.reset();
}

PresenceClient& PresenceClient::install(World& world) {
  Options o;
  if (const Settings* s = world.services().get<Settings>()) {
    const double t = s->getNumber("presence.timeoutSeconds", o.timeoutSeconds);
    // Written so that a NaN fails the test too and the default stays.
    if (t > 0 && t <= 60) o.timeoutSeconds = t;
    else
      Log::error(str("settings: \"presence.timeoutSeconds\" from ", s->sourceOf("presence.timeoutSeconds"), " is ", t,
                     "; expected seconds above 0 and up to 60, so ", o.timeoutSeconds, " is used"));
  }
  auto c = std::make_shared<PresenceClient>(o);
  world.engine().services().set<RealtimeDatabase>(std::shared_ptr<RealtimeDatabase>(c, c.get()));
  world.engine().services().set<PresenceClient>(c);
  return *c;
}

void PresenceClient::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  // Nothing to install on the desktop; answered from the worker like a phone SDK's check.
  worker_->post([continuation = std::move(continuation)] { continuation(DependencyStatus::Available); });
}

std::string PresenceClient::databaseUrl() const {
  std::lock_guard lock(state_->mutex);
  return state_->options.databaseUrl;
}

void PresenceClient::setDatabaseUrl(const std::string& url) {
  std::lock_guard lock(state_->mutex);
  // Tasks read the address when they run, so calls still queued use the new one.
  state_->options.databaseUrl = trimSlash(url);
}

void PresenceClient::signInAnonymouslyAsync(std::function<void(const AnonymousSignIn&)> continuation) {
  worker_->post([this, st = state_, continuation = std::move(continuation)] {
    AnonymousSignIn result;
    HttpCall call;
    {
      std::lock_guard lock(st->mutex);
      call.url = st->options.databaseUrl;
      call.timeoutSeconds = st->options.timeoutSeconds;
    }
    if (st->pastDeadline()) {
      result.cancelled = true;
      continuation(result);
      return;
    }
    if (call.url.rfind("http://", 0) != 0 && call.url.rfind("https://", 0) != 0) {
      result.faulted = true;
      result.error = call.url.empty() ? "no database address" : "the database address is not http(s): " + call.url;
      continuation(result);
      return;
    }
    call.url += "/signin";
    call.method = "POST";
    call.headers = {"Content-Type: application/json"};
    call.body = "{}";
    const HttpReply r = httpSend(call);
    SignInAnswer answer;
    if (!r.ok() || !readSignInAnswer(r.body, answer)) {
      result.faulted = true;
      result.error = !r.error.empty() ? r.error : r.ok() ? "the sign-in answer is not understood" : "HTTP " + std::to_string(r.status);
      continuation(result);
      return;
    }
    st->token = answer.token;
    // Renewed three times a lifetime, so one late renewal does not drop a live record.
    const auto period =
        std::chrono::milliseconds(std::clamp(static_cast<long>(answer.ttlSeconds * 1000 / 3), 100L, 600000L));
    worker_->every(period, [this] { renew(); });
    result.completed = true;
    result.userId = answer.userId;
    continuation(result);
  });
}

namespace {
// One write for the worker: PUT or DELETE of a record with the user's token.
HttpReply writeRecord(PresenceClient::Options options, const std::string& token, const std::string& method,
                      const std::string& path) {
  HttpCall call;
  call.method = method;
  // Slashes survive the encoding, so the path keeps its levels, while a space becomes %20.
  call.url = options.databaseUrl + "/records/" + percentEncodePath(path);
  call.timeoutSeconds = options.timeoutSeconds;
  call.headers = {"Authorization: Bearer " + token, "Content-Type: application/json"};
  if (method == "PUT") call.body = R"({"value":{".sv":"timestamp"}})";
  return httpSend(call);
}
}  // namespace

void PresenceClient::setServerTimestamp(const std::string& path) {
  worker_->post([st = state_, path] {
    Options o;
    {
      std::lock_guard lock(st->mutex);
      o = st->options;
      // Noted before the write and whatever its result. A path registered for removal is thus
      // written by a later renew() even if this write fails or comes before sign-in.
      st->live.insert(path);
    }
    if (st->token.empty() || st->pastDeadline()) return;
    const HttpReply r = writeRecord(o, st->token, "PUT", path);
    // Only the first failed write is logged.
    if (!r.ok() && !st->writeFailureLogged) {
      st->writeFailureLogged = true;
      Log::warning("presence: writing " + path + " failed (" + (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error) + ")");
    }
  });
}

void PresenceClient::removeValue(const std::string& path) {
  worker_->post([st = state_, path] {
    Options o;
    {
      std::lock_guard lock(st->mutex);
      o = st->options;
      // Only a record this client wrote can be there: a second removal sends nothing.
      if (st->live.erase(path) == 0) return;
    }
    if (st->token.empty() || st->pastDeadline()) return;
    const HttpReply r = writeRecord(o, st->token, "DELETE", path);
    // A 404 means the record is already gone, for instance expired, which is the result wanted.
    if (!r.ok() && r.status != 404) Log::warning("presence: removing " + path + " failed (" + (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error) + ")");
  });
}

// Sends nothing: the path is only noted, so that renew() keeps its record from expiring while this
// client runs.
void PresenceClient::removeOnDisconnect(const std::string& path) {
  worker_->post([st = state_, path] {
    std::lock_guard lock(st->mutex);
    st->onDisconnect.insert(path);
  });
}

void PresenceClient::renew() {
  Options o;
  std::vector<std::string> paths;
  {
    std::lock_guard lock(state_->mutex);
    o = state_->options;
    // Both sets must hold the path: one registered but not written is not created here, and one
    // written but not registered is left to expire.
    for (const auto& p : state_->live)
      if (state_->onDisconnect.count(p)) paths.push_back(p);
  }
  if (state_->token.empty()) return;
  // Results are ignored, as the next period writes again. A removal runs on the same worker, so it
  // cannot slip in between the copy of the paths and these writes.
  for (const auto& p : paths) writeRecord(o, state_->token, "PUT", p);
}

void PresenceClient::drain() { worker_->drain(); }

}  // namespace vrinko
