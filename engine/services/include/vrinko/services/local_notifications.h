#pragma once
// Local notifications scheduled by the game for a local date and time, on a channel, behind a
// runtime permission, as an interface a phone or the desktop can fill
// (world.services().get<LocalNotifications>()). The desktop fills it with DesktopNotifications
// (desktop_notifications.h).
#include <compare>
#include <string>

namespace vrinko {

// A local (wall-clock) date and time, as the player's clock shows it.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  auto operator<=>(const LocalDateTime&) const = default;

  // The same clock time, some days later (months and years roll over).
  LocalDateTime plusDays(int days) const;
  // The same date, some hours later (days roll over).
  LocalDateTime plusHours(int hours) const;
  // "2026-12-24T08:00:00"
  std::string text() const;
  static bool parse(const std::string& text, LocalDateTime& out);
  static LocalDateTime now();
};

struct NotificationChannel {
  std::string id, name, description;
  int importance = 3;  // the platform's "default"
};

struct LocalNotification {
  std::string title, text;
  std::string smallIcon, largeIcon;
  LocalDateTime fireTime;
  std::string channelId;
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual bool hasPermission(const std::string& permission) const = 0;
  // Shows the platform's own prompt; the answer comes later, if ever.
  virtual void requestPermission(const std::string& permission) = 0;
  // Registering a channel again changes nothing.
  virtual void registerChannel(const NotificationChannel& channel) = 0;
  virtual void schedule(const LocalNotification& notification) = 0;
  // The local date and time now, as the platform sees it.
  virtual LocalDateTime localNow() const = 0;
};

}  // namespace vrinko
