/*
 * Keeps reminders in a list mirrored to a JSON file and hands each one to the notifier once when
 * its time comes. The constructor loads the file, and install() adds a step after each frame that
 * saves changes and looks for due reminders about once a second. Changes only set dirty_, and
 * flush() writes the whole list when it is set. An entry leaves the scheduled state once, as
 * shown, missed or failed, and stays in the list with that outcome.
 */
#include "vrinko/services/desktop_notifications.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/settings/settings.h"

namespace vrinko {

namespace {
class LogOnlyNotifier final : public Notifier {
 public:
  bool show(const std::string& title, const std::string& text, const std::string&) override {
    Log::info("Notification: " + title + " | " + text);
    // True makes showDue() record the reminder as shown, although it only went to the log.
    return true;
  }
};

// The inverse of stateName(): a new state needs a line in both. An unknown or absent name counts
// as scheduled, and load() then judges the entry by its time.
DesktopNotifications::State stateFromName(const std::string& s) {
  using S = DesktopNotifications::State;
  if (s == "shown") return S::Shown;
  if (s == "missed") return S::Missed;
  if (s == "failed") return S::Failed;
  return S::Scheduled;
}
}  // namespace

std::unique_ptr<Notifier> DesktopNotifier::logOnly() { return std::make_unique<LogOnlyNotifier>(); }

const char* DesktopNotifications::stateName(State s) {
  switch (s) {
    case State::Scheduled: return "scheduled";
    case State::Shown: return "shown";
    case State::Missed: return "missed";
    case State::Failed: return "failed";
  }
  return "scheduled";
}

DesktopNotifications::DesktopNotifications(DataFolder folder, std::unique_ptr<Notifier> notifier, LocalDateTime now)
    : folder_(std::move(folder)), notifier_(std::move(notifier)) {
  load(now);
}

DesktopNotifications& DesktopNotifications::install(World& world, bool headless) {
  const DataFolder* folder = world.services().get<DataFolder>();
  auto n = std::make_shared<DesktopNotifications>(folder ? *folder : DataFolder(),
                                                  headless ? DesktopNotifier::logOnly() : DesktopNotifier::sessionBus("Vrinko"));
  world.engine().services().set<LocalNotifications>(std::shared_ptr<LocalNotifications>(n, n.get()));
  world.engine().services().set<DesktopNotifications>(n);
  if (const Settings* s = world.services().get<Settings>()) n->setDesktopIcon(s->getString("notifications.icon"));
  DesktopNotifications* raw = n.get();
  // Starts at the clock's epoch, so the first frame already looks for due reminders.
  auto next = std::make_shared<std::chrono::steady_clock::time_point>();
  // The weak pointer keeps the engine's step from prolonging the object's life, and raw is used
  // only after it is found alive.
  world.engine().addSystem(Phase::PostFrame, [raw, next, weak = std::weak_ptr<DesktopNotifications>(n)] {
    if (weak.expired()) return;
    // Runs every frame, so several schedule() calls within a frame cost one write.
    raw->flush();
    const auto t = std::chrono::steady_clock::now();
    if (t < *next) return;
    *next = t + std::chrono::seconds(1);
    raw->showDue(LocalDateTime::now());
  });
  return *n;
}

void DesktopNotifications::load(LocalDateTime now) {
  const auto text = folder_.readAll(kFileName);
  if (!text) return;
  const auto doc = nlohmann::json::parse(*text, nullptr, false);
  // The object test must come first, because value() throws on other kinds; text that failed to
  // parse is not an object either.
  if (!doc.is_object() || !doc.value("notifications", nlohmann::json()).is_array()) {
    Log::error(std::string("notifications: ") + kFileName + " is not a schedule; it is started anew");
    return;
  }
  int missed = 0;
  for (const auto& j : doc["notifications"]) {
    if (!j.is_object()) continue;
    Entry e;
    LocalNotification& n = e.notification;
    n.title = j.value("title", "");
    n.text = j.value("text", "");
    n.smallIcon = j.value("smallIcon", "");
    n.largeIcon = j.value("largeIcon", "");
    n.channelId = j.value("channel", "");
    // An entry without a readable time is dropped, and is gone from the file at the next save.
    if (!LocalDateTime::parse(j.value("fireTime", ""), n.fireTime)) continue;
    e.state = stateFromName(j.value("state", ""));
    // A reminder due exactly now counts as missed here. Entries that already have an outcome keep
    // it.
    if (e.state == State::Scheduled && n.fireTime <= now) {
      e.state = State::Missed;
      ++missed;
    }
    entries_.push_back(std::move(e));
  }
  if (missed) {
    Log::info(str("notifications: ", missed, " reminder", missed == 1 ? "" : "s",
                  " fell due while the game was closed; not shown late"));
    dirty_ = true;
    // Written at once, so the missed state is on disk before the first frame.
    flush();
  }
}

void DesktopNotifications::save() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& e : entries_) {
    const LocalNotification& n = e.notification;
    list.push_back({{"title", n.title},
                    {"text", n.text},
                    {"smallIcon", n.smallIcon},
                    {"largeIcon", n.largeIcon},
                    {"channel", n.channelId},
                    {"fireTime", n.fireTime.text()},
                    {"state", stateName(e.state)}});
  }
  nlohmann::ordered_json doc;
  doc["notifications"] = std::move(list);
  if (!folder_.writeAll(kFileName, doc.dump(1) + "\n"))
    Log::error(std::string("notifications: cannot write ") + kFileName + " in the data folder");
}

void DesktopNotifications::requestPermission(const std::string& permission) {
  Log::info("notifications: the desktop needs no " + permission + "; the desktop's own settings decide");
}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
  // The first registration of an id stays; a later one with the same id changes nothing.
  channels_.try_emplace(channel.id, channel);
}

// Duplicates are kept as separate entries. A time already past is not missed but shown at the next
// check, since only load() marks entries missed.
void DesktopNotifications::schedule(const LocalNotification& notification) {
  entries_.push_back({notification, State::Scheduled});
  dirty_ = true;
}

// Returns how many fell due, counting those the notifier refused.
int DesktopNotifications::showDue(LocalDateTime now) {
  int due = 0;
  for (auto& e : entries_) {
    if (e.state != State::Scheduled || e.notification.fireTime > now) continue;
    ++due;
    const LocalNotification& n = e.notification;
    // The outcome is final either way: a failed reminder is not tried again. The icon from the
    // settings, when there is one, replaces the reminder's own.
    e.state = notifier_->show(n.title, n.text, desktopIcon_.empty() ? n.largeIcon : desktopIcon_) ? State::Shown
                                                                                                  : State::Failed;
  }
  if (due) dirty_ = true;
  // Also writes earlier changes when nothing was due.
  flush();
  return due;
}

void DesktopNotifications::flush() {
  if (!dirty_) return;
  // Cleared before the write, so a failed save is logged once and tried again only after the next
  // change, not on every frame.
  dirty_ = false;
  save();
}

}  // namespace vrinko
