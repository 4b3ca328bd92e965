#pragma once
// The desktop's local notifications. The schedule is kept in "notifications.json" in the data
// folder (every reminder with its fire time and whether it was shown), so it lasts across runs.
// While the game runs, a reminder that falls due is shown through the desktop's notification
// service (a Notifier; DesktopNotifier::sessionBus() talks D-Bus to
// org.freedesktop.Notifications). A reminder that fell due while the game was closed is not
// shown late: at the next start it is marked "missed" (one log line says how many). The player
// who reads it is already back, and a pile of stale reminders at start is noise.
//
// The desktop has no notification permission of its own (the desktop's settings switch them
// off): hasPermission is true, and requestPermission only logs.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vrinko/services/local_notifications.h"
#include "vrinko/store/data_folder.h"

namespace vrinko {

class World;

// Shows one notification now.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // False when it could not be shown.
  virtual bool show(const std::string& title, const std::string& text, const std::string& icon) = 0;
};

class DesktopNotifier {
 public:
  // The session bus's notification service. Without a session bus (no DBUS_SESSION_BUS_ADDRESS
  // and no $XDG_RUNTIME_DIR/bus), or when it cannot be reached, one log line says so and every
  // show() answers false. Never starts a bus of its own.
  static std::unique_ptr<Notifier> sessionBus(std::string appName);
  // Only logs what would be shown (headless sessions: nothing pops up on the machine's desktop).
  static std::unique_ptr<Notifier> logOnly();
};

class DesktopNotifications final : public LocalNotifications {
 public:
  static constexpr const char* kFileName = "notifications.json";
  enum class State { Scheduled, Shown, Missed, Failed };
  struct Entry {
    LocalNotification notification;
    State state = State::Scheduled;
  };

  // Reads the schedule; what fell due before `now` is marked missed.
  DesktopNotifications(DataFolder folder, std::unique_ptr<Notifier> notifier, LocalDateTime now = LocalDateTime::now());
  // Installs the world's LocalNotifications and the system that shows due reminders (checked
  // once a second of real time). headless: the log-only notifier. The desktop icon comes from
  // the setting "notifications.icon".
  static DesktopNotifications& install(World& world, bool headless);

  // The icon every reminder shows on the desktop: the icon the game's package installs (a theme
  // icon name or a file). A reminder's own icons name resources of a phone package, which no
  // desktop has. Empty: the reminder's large icon as it was asked for.
  void setDesktopIcon(std::string icon) { desktopIcon_ = std::move(icon); }
  ~DesktopNotifications() override { flush(); }

  bool hasPermission(const std::string&) const override { return true; }
  void requestPermission(const std::string& permission) override;
  void registerChannel(const NotificationChannel& channel) override;
  void schedule(const LocalNotification& notification) override;
  LocalDateTime localNow() const override { return LocalDateTime::now(); }

  // Shows every scheduled reminder due at `now` and records it; returns how many came due.
  int showDue(LocalDateTime now);
  // Writes the schedule if it changed (the frame system does at the end of each frame, so the
  // fourteen reminders of a first start are one write).
  void flush();
  const std::vector<Entry>& entries() const { return entries_; }
  const std::map<std::string, NotificationChannel>& channels() const { return channels_; }
  static const char* stateName(State s);

 private:
  void load(LocalDateTime now);
  void save() const;
  DataFolder folder_;
  std::unique_ptr<Notifier> notifier_;
  std::string desktopIcon_;
  std::vector<Entry> entries_;
  std::map<std::string, NotificationChannel> channels_;
  bool dirty_ = false;
};

}  // namespace vrinko
