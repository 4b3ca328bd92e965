/*
 * Gives the result of a dependency check as an enum, with a function that turns each value into
 * fixed text for logs or messages.
 */
#pragma once
// What an SDK's dependency check answers (analytics, realtime database): only Available lets
// the SDK be used.
namespace vrinko {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther
};

// Returns string literals, so the caller never frees them. The return after the switch catches a
// number cast to the enum that matches no enumerator, such as 42, and reports it as
// "UnavailableOther".
inline const char* dependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

}  // namespace vrinko
