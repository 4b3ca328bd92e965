// The desktop's reminders: the schedule kept in the data folder across runs, due reminders shown
// once while the game runs, those that fell due while it was closed marked missed and not shown,
// and the session bus's absence said in one line. Local dates step across month and year ends.
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/fake_notification_daemon.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/services/desktop_notifications.h"
#include "vrinko/settings/settings.h"
#include "vrinko/store/data_folder.h"

namespace vrinko {
namespace {

namespace fs = std::filesystem;

// Covers local date arithmetic, the saved reminder schedule and the notifier that talks to the
// session bus. The schedule tests hand the time in as a value, so nothing waits: run() opens the
// schedule at a given moment and showDue() plays a later one. Calling run() again on the same
// directory acts as the game's next launch, reading what the last one saved. These tests use a
// RecordingNotifier, while the SessionBusNotifier tests redirect environment variables to a bus
// that is missing, a bus without a notification service, or a fake notification daemon.
TEST(LocalDateTime, StepsAcrossMonthYearAndLeapDays) {
  // 2028 is a leap year, so 12 hours after 20:00 on 28 February is the 29th; 2027 is not, and
  // neither is 2100, which divides by 100 but not by 400. Negative hours step back across the
  // year's end as well.
  struct Case {
    LocalDateTime from;
    int hours;
    const char* expected;
  } cases[] = {
      {{2026, 12, 31, 20, 0, 0}, 12, "2027-01-01T08:00:00"}, {{2028, 2, 28, 20, 0, 0}, 12, "2028-02-29T08:00:00"},
      {{2027, 2, 28, 20, 0, 0}, 12, "2027-03-01T08:00:00"},  {{2100, 2, 28, 20, 0, 0}, 12, "2100-03-01T08:00:00"},
      {{2026, 4, 30, 8, 0, 0}, 24 * 7, "2026-05-07T08:00:00"}, {{2026, 1, 1, 8, 0, 0}, -12, "2025-12-31T20:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.from.plusHours(c.hours).text(), c.expected) << c.from.text();
  LocalDateTime back;
  ASSERT_TRUE(LocalDateTime::parse("2027-01-01T08:00:00", back));
  EXPECT_EQ(back, (LocalDateTime{2027, 1, 1, 8, 0, 0}));
  // The strings fail in different ways: nothing to read, a month out of range, a space in place of
  // the T, and text left over after a complete date.
  for (const char* bad : {"", "2027-13-01T08:00:00", "2027-01-01 08:00:00", "2027-01-01T08:00:00junk", "x"})
    EXPECT_FALSE(LocalDateTime::parse(bad, back)) << bad;
}

class RecordingNotifier final : public Notifier {
 public:
  // The list belongs to the fixture and must outlive the notifier, which the schedule owns. works
  // is the answer show() gives, standing for a desktop that accepts or refuses.
  explicit RecordingNotifier(std::vector<std::string>* shown, bool works = true) : shown_(shown), works_(works) {}
  bool show(const std::string& title, const std::string& text, const std::string& icon) override {
    // Recorded before the answer, so a refused reminder is in the list too.
    shown_->push_back(title + "|" + text + "|" + icon);
    return works_;
  }

 private:
  std::vector<std::string>* shown_;
  bool works_;
};

class DesktopNotificationsTest : public ::testing::Test {
 protected:
  DesktopNotificationsTest()
      : dir_(vrinko::testing::scratchDir("vrinko_notify")) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~DesktopNotificationsTest() override { fs::remove_all(dir_); }
  // now is the launch time: a reminder still scheduled from before it counts as missed. The
  // directory is shared between calls, so the schedule carries over from one to the next.
  std::unique_ptr<DesktopNotifications> run(LocalDateTime now, bool works = true) {
    return std::make_unique<DesktopNotifications>(DataFolder(dir_), std::make_unique<RecordingNotifier>(&shown, works),
                                                  now);
  }
  static LocalNotification reminder(const std::string& title, LocalDateTime at) {
    // The two icons differ so that a mix-up shows: "icon_1" is the large icon, and the one the
    // notifier is expected to receive.
    return {title, "text", "icon_0", "icon_1", at, "default_channel"};
  }
  std::vector<std::string> shown;
  fs::path dir_;
};

TEST_F(DesktopNotificationsTest, DueRemindersAreShownOnceWhileTheGameRuns) {
  auto n = run({2026, 12, 23, 7, 0, 0});
  n->schedule(reminder("A", {2026, 12, 23, 8, 0, 0}));
  n->schedule(reminder("B", {2026, 12, 23, 20, 0, 0}));
  // One second early shows nothing, while the exact due time on the next line does: the limit
  // itself counts as due.
  EXPECT_EQ(n->showDue({2026, 12, 23, 7, 59, 59}), 0);
  EXPECT_EQ(n->showDue({2026, 12, 23, 8, 0, 0}), 1);
  EXPECT_EQ(n->showDue({2026, 12, 23, 9, 0, 0}), 0) << "shown once";
  EXPECT_EQ(shown, (std::vector<std::string>{"A|text|icon_1"}));
  // The next run reads what happened.
  auto again = run({2026, 12, 23, 9, 0, 0});
  // The first object is still alive here, so the states must have been saved by schedule() and
  // showDue() themselves, not when it is destroyed.
  ASSERT_EQ(again->entries().size(), 2u);
  EXPECT_EQ(again->entries()[0].state, DesktopNotifications::State::Shown);
  EXPECT_EQ(again->entries()[1].state, DesktopNotifications::State::Scheduled);
}

TEST_F(DesktopNotificationsTest, RemindersDueWhileTheGameWasClosedAreMarkedMissedNotShownLate) {
  // The temporary ends with the statement: the game closes at 7:00 with a reminder set for 8:00.
  run({2026, 12, 23, 7, 0, 0})->schedule(reminder("A", {2026, 12, 23, 8, 0, 0}));
  Log::beginCapture();
  // Opening the schedule is what marks the reminder missed and writes the log line, since the
  // capture ends before showDue() is called.
  auto later = run({2026, 12, 24, 12, 0, 0});
  const auto lines = Log::endCapture();
  EXPECT_EQ(later->showDue({2026, 12, 24, 12, 0, 0}), 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(later->entries()[0].state, DesktopNotifications::State::Missed);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "notifications: 1 reminder fell due while the game was closed; not shown late");
  // A third launch reads Missed back from the file, so the mark itself is saved.
  EXPECT_EQ(run({2026, 12, 25, 0, 0, 0})->entries()[0].state, DesktopNotifications::State::Missed) << "kept";
}

TEST_F(DesktopNotificationsTest, AReminderTheDesktopRefusedIsRecordedAsFailed) {
  auto n = run({2026, 12, 23, 7, 0, 0}, false);
  n->schedule(reminder("A", {2026, 12, 23, 8, 0, 0}));
  // showDue() counts the reminders it dealt with, so one the desktop refused still gives 1.
  EXPECT_EQ(n->showDue({2026, 12, 23, 8, 0, 1}), 1);
  EXPECT_EQ(n->entries()[0].state, DesktopNotifications::State::Failed);
  // Failed is a final state. Were the entry left Scheduled, it would be due again at each later
  // call.
  EXPECT_EQ(n->showDue({2026, 12, 23, 8, 0, 2}), 0) << "not retried every second";
}

TEST_F(DesktopNotificationsTest, AnUnreadableScheduleIsStartedAnewWithAnErrorLine) {
  DataFolder(dir_).writeAll(DesktopNotifications::kFileName, "{not json");
  Log::beginCapture();
  auto n = run({2026, 12, 23, 7, 0, 0});
  const auto lines = Log::endCapture();
  EXPECT_TRUE(n->entries().empty());
  // Bad content costs the old schedule and one error line, but opening still succeeds.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
}

TEST_F(DesktopNotificationsTest, ChannelsRegisterOnce) {
  auto n = run({2026, 12, 23, 7, 0, 0});
  n->registerChannel({"default_channel", "Default Channel", "Generic notifications", 3});
  // The same id with another name and level changes nothing; the first registration stays.
  n->registerChannel({"default_channel", "Other", "Other", 5});
  ASSERT_EQ(n->channels().size(), 1u);
  EXPECT_EQ(n->channels().at("default_channel").name, "Default Channel");
  EXPECT_TRUE(n->hasPermission("android.permission.POST_NOTIFICATIONS"));
}

// Restores an environment variable when the test ends.
class EnvVar {
 public:
  // A null value removes the variable for the test. The old value is copied, since the pointer
  // from getenv may no longer hold after setenv.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* v = std::getenv(name)) saved_ = v;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
  const char* name_;
  // Empty means the variable was not set before, which differs from set to an empty string: the
  // destructor then removes it.
  std::optional<std::string> saved_;
};

TEST(SessionBusNotifier, WithoutASessionBusItSaysSoOnceAndShowsNothing) {
  // The first case has no bus address and a runtime directory that does not exist; the second
  // names a socket that is not there and has no runtime directory.
  struct Case {
    const char* address;
    const char* runtimeDir;
  } cases[] = {{nullptr, "/nonexistent-runtime"}, {"unix:path=/nonexistent/bus", nullptr}};
  for (const auto& c : cases) {
    EnvVar bus("DBUS_SESSION_BUS_ADDRESS", c.address), run("XDG_RUNTIME_DIR", c.runtimeDir);
    auto n = DesktopNotifier::sessionBus("Vrinko");
    Log::beginCapture();
    EXPECT_FALSE(n->show("A", "text", "icon_1"));
    // The second call fails as well but must add no line, hence the single line expected below.
    EXPECT_FALSE(n->show("B", "text", "icon_1"));
    const auto lines = Log::endCapture();
    ASSERT_EQ(lines.size(), 1u) << (c.address ? c.address : "no address");
    EXPECT_EQ(lines[0].text.rfind("Desktop notifications unavailable (", 0), 0u) << lines[0].text;
  }
}

// A session bus with nobody serving notifications on it (a desktop without a notification
// daemon): the call is refused, said once.
TEST(SessionBusNotifier, ABusWithoutANotificationServiceRefusesOnceAndSaysSo) {
  if (std::system("command -v dbus-daemon > /dev/null 2>&1") != 0) GTEST_SKIP() << "needs dbus-daemon";
  // --fork puts the daemon in the background, so the pipe can be closed while the bus stays up.
  // The reads below take the address line first and the process id after it.
  FILE* p = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
  ASSERT_TRUE(p);
  char address[512] = {}, pid[64] = {};
  const bool read = std::fgets(address, sizeof address, p) && std::fgets(pid, sizeof pid, p);
  ::pclose(p);
  ASSERT_TRUE(read);
  // fgets keeps the line break, which would otherwise become part of the bus address.
  address[std::strcspn(address, "\n")] = 0;
  const int daemon = std::atoi(pid);
  {
    // This block ends the notifier and restores the variable before the daemon is stopped.
    EnvVar bus("DBUS_SESSION_BUS_ADDRESS", address);
    auto n = DesktopNotifier::sessionBus("Vrinko");
    Log::beginCapture();
    EXPECT_FALSE(n->show("A", "text", "icon_1"));
    EXPECT_FALSE(n->show("B", "text", "icon_1"));
    const auto lines = Log::endCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("the desktop's notification service did not take it"), std::string::npos) << lines[0].text;
  }
  // atoi gives 0 for text that is no number, and kill with 0 would signal the test's whole process
  // group.
  if (daemon > 0) ::kill(daemon, SIGTERM);
}

TEST(SessionBusNotifier, ADueReminderReachesTheDesktopsNotificationService) {
  test::FakeNotificationDaemon daemon;
  if (!daemon.start()) GTEST_SKIP() << "needs dbus-daemon";
  // The text need only live through this statement, because setenv copies the value.
  EnvVar bus("DBUS_SESSION_BUS_ADDRESS", daemon.address().c_str());
  // The process id keeps test processes running side by side out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("vrinko_notify_bus_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    DesktopNotifications n(DataFolder(dir), DesktopNotifier::sessionBus("Vrinko"), {2026, 12, 23, 7, 0, 0});
    n.schedule({"Welcome Back!", "\U0001F3B6 More Mods, More Fun!", "icon_0", "icon_1", {2026, 12, 23, 8, 0, 0}, "default_channel"});
    EXPECT_EQ(n.showDue({2026, 12, 23, 8, 0, 0}), 1);
    EXPECT_EQ(n.entries()[0].state, DesktopNotifications::State::Shown);
  }
  fs::remove_all(dir);
  const auto calls = daemon.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].app, "Vrinko");
  EXPECT_EQ(calls[0].summary, "Welcome Back!");
  // The emoji lies outside the basic plane and takes four bytes in UTF-8; it must arrive
  // unchanged.
  EXPECT_EQ(calls[0].body, "\U0001F3B6 More Mods, More Fun!");
  EXPECT_EQ(calls[0].icon, "icon_1");
}

// The game's reminders name phone resources ("icon_1"), which no desktop has. What reaches the
// desktop's notification service is the icon the game's package installs: the one its desktop
// entry names.
TEST(SessionBusNotifier, RemindersCarryTheIconTheGameInstalls) {
  test::FakeNotificationDaemon daemon;
  if (!daemon.start()) GTEST_SKIP() << "needs dbus-daemon";
  EnvVar bus("DBUS_SESSION_BUS_ADDRESS", daemon.address().c_str());
  std::ifstream entry(std::string(VRINKO_SOURCE_DIR) + "/packaging/linux/vrinko.desktop");
  // "Icon=" is five characters, so the rest of the line from position 5 is the name. Reading it
  // from the entry keeps the test right when the icon is renamed.
  std::string installedIcon, line;
  while (std::getline(entry, line))
    if (line.rfind("Icon=", 0) == 0) installedIcon = line.substr(5);
  ASSERT_FALSE(installedIcon.empty()) << "the desktop entry names its icon";
  const fs::path dir = fs::temp_directory_path() / ("vrinko_notify_icon_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    World world;
    Settings::install(world, Settings::load());  // the shipped defaults
    DataFolder::install(world, dir);
    DesktopNotifications& n = DesktopNotifications::install(world, false);
    n.schedule({"Welcome Back!", "text", "icon_0", "icon_1", {2026, 12, 23, 8, 0, 0}, "default_channel"});
    EXPECT_EQ(n.showDue({2026, 12, 23, 8, 0, 0}), 1);
    // The icon is exchanged only on the way to the desktop: the saved entry keeps "icon_1" while
    // the daemon receives the installed one.
    EXPECT_EQ(n.entries()[0].notification.largeIcon, "icon_1") << "the schedule keeps what the game asked";
  }
  fs::remove_all(dir);
  const auto calls = daemon.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].icon, installedIcon);
}

}  // namespace
}  // namespace vrinko
