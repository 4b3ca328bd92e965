#pragma once
// The desktop's analytics: both SDK layers write every event as one JSON object a line to
// "analytics.jsonl" in the data folder, e.g.
//   {"event":"Level End - PlayTime","values":{"Level_1":1235},"sdk":"analytics","time":"2026-12-23T21:04:05.120Z"}
//   {"event":"progression","values":{"status":"Complete","progression":"Level_1","score":1235},"sdk":"progression","time":...}
// (the name, then the values in the order given, then which layer and the time in UTC). The file
// is rotated when a line would take it past "analytics.maxBytes": it becomes
// "analytics.1.jsonl" (replacing an older one) and a new file starts. With "analytics.postAddress"
// set (empty by default: nothing leaves the machine), events are also posted as JSON arrays of
// "analytics.postBatchSize" events from a worker thread; a failed post is logged once a run and
// the events stay in the file. The rest of a batch is posted when the service shuts down; from
// then on all posts together get one "analytics.postTimeoutSeconds", so a service that does not
// answer holds the end of the run for one time-out, not one per queued batch. Batches left over
// are counted in one log line and stay in the file.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vrinko/services/analytics.h"
#include "vrinko/store/data_folder.h"

namespace vrinko {

class World;
class Settings;
namespace services {
class TaskThread;
}

class AnalyticsLog {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kRotatedName = "analytics.1.jsonl";

  struct Options {
    std::int64_t maxBytes = 1 << 20;
    std::string postAddress;  // empty: no posting
    int postBatchSize = 20;
    double postTimeoutSeconds = 10;  // per post, and for all posts together at shut-down
  };
  static Options optionsFrom(const Settings& settings);

  AnalyticsLog(DataFolder folder, Options options);
  ~AnalyticsLog();  // posts what is left of a batch
  AnalyticsLog(const AnalyticsLog&) = delete;
  AnalyticsLog& operator=(const AnalyticsLog&) = delete;

  // Any thread. values is a JSON object text in the order wanted ({"a":1,"b":2}).
  void append(const std::string& sdk, const std::string& event, const std::string& valuesJson);
  // Waits until every batch handed to the worker has been posted (tests).
  void flushPosts();

 private:
  void writeLine(const std::string& line);
  void postBatch(std::vector<std::string> batch);
  DataFolder folder_;
  Options options_;
  std::mutex mutex_;
  DataFile file_;
  std::vector<std::string> batch_;
  bool postFailureLogged_ = false;
  bool writeFailureLogged_ = false;
  // Steady-clock time past which queued posts are dropped; 0 until the log shuts down.
  std::atomic<std::int64_t> deadlineNs_{0};
  std::atomic<std::size_t> unsentEvents_{0};
  std::unique_ptr<services::TaskThread> poster_;
};

// Fills both SDK layers on the desktop. The dependency check always answers Available (the
// desktop has nothing to install), on a worker thread like a phone SDK's.
class DesktopAnalytics final : public AnalyticsService, public AnalyticsApp, public ProgressionAnalytics {
 public:
  explicit DesktopAnalytics(std::shared_ptr<AnalyticsLog> log);
  ~DesktopAnalytics() override;
  // Installs the world's AnalyticsService and ProgressionAnalytics over the data folder and the
  // settings (both must be installed).
  static DesktopAnalytics& install(World& world);

  void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
  AnalyticsApp& defaultApp() override { return *this; }
  void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void initialize() override;
  void addProgressionEvent(ProgressionStatus status, const std::string& progression,
                           std::optional<std::int32_t> score = std::nullopt) override;

  AnalyticsLog& log() { return *log_; }
  // Waits for the worker's queued work (the dependency check) to finish (tests).
  void drain();

 private:
  std::shared_ptr<AnalyticsLog> log_;
  std::unique_ptr<services::TaskThread> worker_;
};

}  // namespace vrinko
