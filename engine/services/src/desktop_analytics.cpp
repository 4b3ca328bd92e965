/*
 * Turns each analytics event into one JSON line appended to a file in the data folder and, when a
 * post address is set, also posts the events in batches from a worker thread. DesktopAnalytics
 * builds an event's values and hands them to AnalyticsLog::append, which writes the line under the
 * mutex and passes a full batch to postBatch. The file is the lasting record: a failed post is not
 * tried again. The mutex guards the file and the waiting batch, and is not held during the HTTP
 * call. Destroying the log posts what is left, within one time-out.
 */
#include "vrinko/services/desktop_analytics.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "task_thread.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/net/http_call.h"
#include "vrinko/settings/settings.h"

namespace vrinko {

namespace {
std::string utcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The remainder is the part of the current second: 1234567 ms since the epoch gives 567.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  // gmtime_r fills the caller's own struct, which matters because append() calls this before it
  // takes the lock.
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}
}  // namespace

const char* progressionStatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  return "Start";
}

// A number outside its range is logged and the default stays, so a bad setting does not stop the
// event file.
AnalyticsLog::Options AnalyticsLog::optionsFrom(const Settings& s) {
  Options o;
  const std::int64_t cap = s.getInt("analytics.maxBytes", o.maxBytes);
  // Below a few lines a cap would rotate on every event.
  if (cap >= 4096) o.maxBytes = cap;
  else
    Log::error(str("settings: \"analytics.maxBytes\" from ", s.sourceOf("analytics.maxBytes"), " is ", cap,
                   "; expected 4096 bytes or more, so ", o.maxBytes, " is used"));
  o.postAddress = s.getString("analytics.postAddress", "");
  const std::int64_t batch = s.getInt("analytics.postBatchSize", o.postBatchSize);
  // Checked as 64 bits before the cast, so a huge value cannot wrap into the accepted range.
  if (batch >= 1 && batch <= 1000) o.postBatchSize = static_cast<int>(batch);
  else
    Log::error(str("settings: \"analytics.postBatchSize\" from ", s.sourceOf("analytics.postBatchSize"), " is ",
                   batch, "; expected 1 to 1000, so ", o.postBatchSize, " is used"));
  const double timeout = s.getNumber("analytics.postTimeoutSeconds", o.postTimeoutSeconds);
  // NaN fails both comparisons and so is refused too.
  if (timeout > 0 && timeout <= 60) o.postTimeoutSeconds = timeout;
  else
    Log::error(str("settings: \"analytics.postTimeoutSeconds\" from ", s.sourceOf("analytics.postTimeoutSeconds"),
                   " is ", timeout, "; expected seconds above 0 and up to 60, so ", o.postTimeoutSeconds, " is used"));
  // rfind from position 0 can match only at the start, so this is a prefix test, and a
  // case-sensitive one. Clearing the address leaves the constructor without a poster, which turns
  // posting off.
  if (!o.postAddress.empty() && o.postAddress.rfind("http://", 0) != 0 && o.postAddress.rfind("https://", 0) != 0) {
    Log::error("settings: \"analytics.postAddress\" from " + s.sourceOf("analytics.postAddress") +
               " is not an http(s) address; analytics are not posted");
    o.postAddress.clear();
  }
  return o;
}

AnalyticsLog::AnalyticsLog(DataFolder folder, Options options) : folder_(std::move(folder)), options_(std::move(options)) {
  // A null poster_ is how the other methods know that posting is off; batch_ then stays empty.
  if (!options_.postAddress.empty()) poster_ = std::make_unique<services::TaskThread>();
}

AnalyticsLog::~AnalyticsLog() {
  std::vector<std::string> rest;
  {
    std::lock_guard lock(mutex_);
    rest.swap(batch_);
  }
  if (!poster_) return;
  const auto grace = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(options_.postTimeoutSeconds));
  // Set before the last batch is queued, so that batch and those still waiting share one
  // allowance. With a time-out of 5 s, if the first takes 4 s, the next gets about 1 s and later
  // ones are dropped once that is gone. A post already running keeps its own time-out.
  deadlineNs_ = (std::chrono::steady_clock::now() + grace).time_since_epoch().count();
  if (!rest.empty()) postBatch(std::move(rest));
  // The mutex must not be held here, since a failing post locks it and the join would never end.
  // The tasks also use this object's members, so they must finish before those are destroyed.
  poster_.reset();  // joins once every batch is posted or dropped
  if (const std::size_t unsent = unsentEvents_.load(); unsent != 0)
    Log::warning(str("analytics: ", unsent, " event", unsent == 1 ? "" : "s",
                     " not posted before the end of the run (the service did not answer in time); they stay in ",
                     kFileName));
}

void AnalyticsLog::append(const std::string& sdk, const std::string& event, const std::string& valuesJson) {
  nlohmann::ordered_json line;
  line["event"] = event;
  // With exceptions off, bad JSON comes back as a discarded value; an empty object takes its place
  // so that the event is still recorded.
  line["values"] = nlohmann::ordered_json::parse(valuesJson, nullptr, false);
  if (line["values"].is_discarded()) line["values"] = nlohmann::ordered_json::object();
  line["sdk"] = sdk;
  line["time"] = utcNow();
  // dump() without an indent escapes line breaks inside strings, so one event is exactly one line.
  const std::string text = line.dump();
  std::vector<std::string> full;
  {
    std::lock_guard lock(mutex_);
    writeLine(text + "\n");
    if (poster_) {
      batch_.push_back(text);
      // With a batch size of 3, the third event moves all three into full and leaves batch_ empty
      // for the next.
      if (static_cast<int>(batch_.size()) >= options_.postBatchSize) full.swap(batch_);
    }
  }
  if (!full.empty()) postBatch(std::move(full));
}

// The caller holds mutex_. The file is opened at the first event and then kept open.
void AnalyticsLog::writeLine(const std::string& line) {
  if (!file_) {
    file_ = folder_.exists(kFileName) ? folder_.open(kFileName) : folder_.create(kFileName);
    // Without this, new lines would overwrite the start of an earlier run's file.
    if (file_) file_.seek(file_.length());
  }
  // With a cap of 4096 and 4000 bytes in the file, a line of 96 still fits and one of 97 rotates.
  // An empty file takes a line of whatever length, since rotating would not make room.
  if (file_ && file_.length() > 0 && file_.length() + static_cast<std::int64_t>(line.size()) > options_.maxBytes) {
    file_.close();
    const auto from = folder_.resolve(kFileName), to = folder_.resolve(kRotatedName);
    std::error_code ec;
    if (from && to) std::filesystem::rename(*from, *to, ec);
    // ec can be set only by the rename, which needs both paths, so from holds a value here.
    if (ec) Log::warning("analytics: cannot rotate " + from->string() + ": " + ec.message());
    file_ = folder_.create(kFileName);
  }
  if (!file_ || !file_.write(line)) {
    if (!writeFailureLogged_) Log::error(std::string("analytics: cannot write ") + kFileName + " in the data folder");
    writeFailureLogged_ = true;
    file_.close();
  }
}

void AnalyticsLog::postBatch(std::vector<std::string> batch) {
  std::string body = "[";
  // The entries are already JSON text, so joining them with commas makes a valid array.
  for (std::size_t i = 0; i < batch.size(); ++i) body += (i ? "," : "") + batch[i];
  body += "]";
  poster_->post([this, body = std::move(body), count = batch.size()] {
    double timeout = options_.postTimeoutSeconds;
    // Zero means that the log is not shutting down, and the full time-out applies.
    if (const std::int64_t d = deadlineNs_.load(); d != 0) {
      const std::int64_t left = d - std::chrono::steady_clock::now().time_since_epoch().count();
      // Under a millisecond left is no time for a post: the events stay in the file.
      if (left < 1'000'000) {
        unsentEvents_ += count;
        return;
      }
      // With 2.5 s left and a time-out of 5 s, the post gets 2.5 s.
      timeout = std::min(timeout, std::chrono::duration<double>(std::chrono::steady_clock::duration(left)).count());
    }
    HttpCall call;
    call.method = "POST";
    call.url = options_.postAddress;
    call.headers = {"Content-Type: application/json"};
    call.body = body;
    call.timeoutSeconds = timeout;
    const HttpReply r = httpSend(call);
    if (r.ok()) return;
    // The lock is for the flag, and is taken only after the call, so append() does not wait for
    // the network.
    std::lock_guard lock(mutex_);
    if (postFailureLogged_) return;
    postFailureLogged_ = true;
    Log::warning(str("analytics: posting ", count, " events failed (",
                     r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error,
                     "); they stay in the file, later failures are not logged"));
  });
}

void AnalyticsLog::flushPosts() {
  std::vector<std::string> rest;
  {
    std::lock_guard lock(mutex_);
    rest.swap(batch_);
  }
  if (!poster_) return;
  if (!rest.empty()) postBatch(std::move(rest));
  // Waits without the mutex, because a failing post needs it to finish.
  poster_->drain();
}

DesktopAnalytics::DesktopAnalytics(std::shared_ptr<AnalyticsLog> log)
    : log_(std::move(log)), worker_(std::make_unique<services::TaskThread>()) {}

DesktopAnalytics::~DesktopAnalytics() = default;

DesktopAnalytics& DesktopAnalytics::install(World& world) {
  const DataFolder* folder = world.services().get<DataFolder>();
  const Settings* settings = world.services().get<Settings>();
  AnalyticsLog::Options options = settings ? AnalyticsLog::optionsFrom(*settings) : AnalyticsLog::Options{};
  auto log = std::make_shared<AnalyticsLog>(folder ? *folder : DataFolder(), options);
  auto a = std::make_shared<DesktopAnalytics>(std::move(log));
  // Both interfaces share the ownership of a, so the object lives as long as one of its
  // registrations does.
  world.engine().services().set<AnalyticsService>(std::shared_ptr<AnalyticsService>(a, a.get()));
  world.engine().services().set<ProgressionAnalytics>(std::shared_ptr<ProgressionAnalytics>(a, a.get()));
  world.engine().services().set<DesktopAnalytics>(a);
  return *a;
}

// The continuation runs on the worker thread, not on the caller's.
void DesktopAnalytics::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  worker_->post([continuation = std::move(continuation)] { continuation(DependencyStatus::Available); });
}

void DesktopAnalytics::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const auto& p : parameters) {
    // Text wins over number, and value is used when neither is set. A repeated name keeps its last
    // value.
    if (p.text) values[p.name] = *p.text;
    else if (p.number) values[p.name] = *p.number;
    else values[p.name] = p.value;
  }
  log_->append("analytics", name, values.dump());
}

void DesktopAnalytics::initialize() { Log::info("analytics: progression events go to " + std::string(AnalyticsLog::kFileName)); }

void DesktopAnalytics::addProgressionEvent(ProgressionStatus status, const std::string& progression,
                                           std::optional<std::int32_t> score) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  values["status"] = progressionStatusName(status);
  values["progression"] = progression;
  // Without a score the key is left out, which keeps "no score" apart from a score of 0.
  if (score) values["score"] = *score;
  log_->append("progression", "progression", values.dump());
}

// Waits for dependency answers only; posts have their own thread, which AnalyticsLog::flushPosts()
// waits for.
void DesktopAnalytics::drain() { worker_->drain(); }

}  // namespace vrinko
