#pragma once
// The two analytics SDK layers the game reports to, as interfaces a phone SDK or the desktop can
// fill (world.services().get<AnalyticsService>() / get<ProgressionAnalytics>()):
//   AnalyticsService      named events carrying named values (32-bit numbers, or a text or a
//                         fractional number where an event needs one), usable only after its
//                         asynchronous dependency check has answered Available;
//   ProgressionAnalytics  progression events (start, complete, fail) with an optional score.
// The desktop fills both with DesktopAnalytics (desktop_analytics.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vrinko/services/dependency_status.h"

namespace vrinko {

struct AnalyticsParameter {
  std::string name;
  std::int32_t value = 0;
  // Some events carry a text or a fractional number instead (an ad's network, its revenue);
  // when set, it is the parameter's value and `value` is unused.
  std::optional<std::string> text = std::nullopt;
  std::optional<double> number = std::nullopt;
};

// The service's app: events go through it once the dependencies are confirmed. It lives as long
// as its service, and may be called from any thread.
class AnalyticsApp {
 public:
  virtual ~AnalyticsApp() = default;
  virtual void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Checks (and where it can, fixes) what the SDK needs. The check and its continuation run on a
  // worker thread: the continuation must only store what it is told.
  virtual void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
  virtual AnalyticsApp& defaultApp() = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };
const char* progressionStatusName(ProgressionStatus s);

class ProgressionAnalytics {
 public:
  virtual ~ProgressionAnalytics() = default;
  virtual void initialize() = 0;
  virtual void addProgressionEvent(ProgressionStatus status, const std::string& progression,
                                   std::optional<std::int32_t> score = std::nullopt) = 0;
};

}  // namespace vrinko
