// The first-run reminders: the first slot for starts around 08:00 and 20:00, fourteen slots 12 h
// apart across month ends, the permission asked at every start, and nothing scheduled twice.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "services/services_world.h"
#include "vrinko/services/local_notifications.h"

namespace vrinko::game::test {
namespace {

// Collects what the manager asks for and shows nothing; the permission and the local time are
// whatever the test sets.
class FakeNotifications final : public LocalNotifications {
 public:
  bool hasPermission(const std::string& p) const override { return granted && p == "android.permission.POST_NOTIFICATIONS"; }
  void requestPermission(const std::string& p) override { requests.push_back(p); }
  // try_emplace keeps the first channel registered under an id and ignores later ones, while the
  // counter goes up on each call.
  void registerChannel(const NotificationChannel& c) override { channels.try_emplace(c.id, c); ++registrations; }
  void schedule(const LocalNotification& n) override { scheduled.push_back(n); }
  LocalDateTime localNow() const override { return now; }

  bool granted = false;
  LocalDateTime now{2026, 12, 23, 7, 59, 0};
  std::vector<std::string> requests;
  std::map<std::string, NotificationChannel> channels;
  int registrations = 0;
  std::vector<LocalNotification> scheduled;
};

LocalDateTime at(int y, int mo, int d, int h, int mi = 0) { return {y, mo, d, h, mi, 0}; }

// Both limits belong to the later slot: 07:59 still gets 08:00 the same day, 08:00 sharp gets
// 20:00, and 20:00 sharp gets 08:00 the next day. The last cases cross a year's end and the end of
// February, with and without a leap day.
TEST(ReminderSlots, TheFirstSlotFollowsTheTimeOfDay) {
  struct Case {
    LocalDateTime now, first;
  } cases[] = {
      {at(2026, 12, 23, 0, 0), at(2026, 12, 23, 8)},   {at(2026, 12, 23, 7, 59), at(2026, 12, 23, 8)},
      {at(2026, 12, 23, 8, 0), at(2026, 12, 23, 20)},  {at(2026, 12, 23, 19, 59), at(2026, 12, 23, 20)},
      {at(2026, 12, 23, 20, 0), at(2026, 12, 24, 8)},  {at(2026, 12, 31, 23, 30), at(2027, 1, 1, 8)},
      {at(2028, 2, 28, 21, 0), at(2028, 2, 29, 8)},    {at(2027, 2, 28, 21, 0), at(2027, 3, 1, 8)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NotificationManagerAndroid::FirstSlot(c.now).text(), c.first.text()) << c.now.text();
}

// Fourteen slots have thirteen gaps of 12 h, 156 h or six and a half days: from 08:00 on December
// 27 to 20:00 on January 2.
TEST(ReminderSlots, AStartAt0759GivesFourteenSlotsUpTo2000SixDaysLater) {
  const auto slots = NotificationManagerAndroid::Slots(at(2026, 12, 27, 7, 59));
  ASSERT_EQ(slots.size(), 14u);
  EXPECT_EQ(slots[0].text(), "2026-12-27T08:00:00");
  EXPECT_EQ(slots[1].text(), "2026-12-27T20:00:00");
  EXPECT_EQ(slots[2].text(), "2026-12-28T08:00:00");
  EXPECT_EQ(slots[13].text(), "2027-01-02T20:00:00");
}

class NotificationManagerTest : public ServicesTest {
 protected:
  NotificationManagerTest() {
    auto f = std::make_shared<FakeNotifications>();
    fake = f.get();
    world.engine().services().set<LocalNotifications>(std::shared_ptr<LocalNotifications>(f, f.get()));
    keep_ = f;
  }
  // One start of the game: the instance of an earlier start is forgotten, as by a new run.
  NotificationManagerAndroid& startOnce() {
    // Only the shared instance is reset. The store keeps its keys, so a second call in the same
    // test acts as a later start on the same device.
    NotificationManagerAndroid::shared(world) = {};
    auto& m = make<NotificationManagerAndroid>("Notifications");
    world.step();
    return m;
  }
  FakeNotifications* fake = nullptr;

 private:
  std::shared_ptr<FakeNotifications> keep_;
};

TEST_F(NotificationManagerTest, TheFirstStartSchedulesTheWeekOnTheDefaultChannel) {
  // At 08:00 sharp the morning slot has passed, so the week runs from 20:00 that day to 08:00 on
  // the 30th, 156 h later.
  fake->now = at(2026, 12, 23, 8, 0);
  NotificationManagerAndroid& m = startOnce();
  EXPECT_EQ(fake->requests, (std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"}));
  ASSERT_EQ(fake->scheduled.size(), 14u);
  EXPECT_EQ(fake->scheduled.front().fireTime.text(), "2026-12-23T20:00:00");
  EXPECT_EQ(fake->scheduled.back().fireTime.text(), "2026-12-30T08:00:00");
  // Titles and messages are drawn at random, so each is checked for being in its list, not for a
  // fixed text.
  for (const auto& n : fake->scheduled) {
    EXPECT_NE(std::find(m.titles.begin(), m.titles.end(), n.title), m.titles.end()) << n.title;
    EXPECT_NE(std::find(m.messages.begin(), m.messages.end(), n.text), m.messages.end()) << n.text;
    EXPECT_EQ(n.channelId, "default_channel");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
  }
  ASSERT_EQ(fake->channels.count("default_channel"), 1u);
  const NotificationChannel& c = fake->channels.at("default_channel");
  EXPECT_EQ(c.name, "Default Channel");
  EXPECT_EQ(c.description, "Generic notifications");
  EXPECT_EQ(c.importance, 3);
  EXPECT_TRUE(Log::capturedContains("Notification scheduled for 2026-12-23T20:00:00"));
  EXPECT_EQ(store().getInt("IsFirstTime"), 1);
}

TEST_F(NotificationManagerTest, ASecondStartAsksAgainAndSchedulesNothing) {
  startOnce();
  // Emptied so that anything found after the second start was scheduled by it; the requests are
  // kept, to count one for each start.
  fake->scheduled.clear();
  startOnce();
  EXPECT_EQ(fake->requests.size(), 2u);
  EXPECT_TRUE(fake->scheduled.empty());
}

TEST_F(NotificationManagerTest, AGrantedPermissionIsNotAskedForAndARefusedOneStillSchedules) {
  fake->granted = true;
  startOnce();
  EXPECT_TRUE(fake->requests.empty());
  EXPECT_EQ(fake->scheduled.size(), 14u);
  // The first start has stored this key, and with it in place the next one would schedule nothing,
  // whatever the permission.
  store().deleteKey("IsFirstTime");
  fake->granted = false;  // refused: asked, and the week is scheduled all the same
  fake->scheduled.clear();
  startOnce();
  EXPECT_EQ(fake->requests.size(), 1u);
  EXPECT_EQ(fake->scheduled.size(), 14u);
}

// Titles and messages are each drawn on their own over the whole list (seen over many draws).
TEST_F(NotificationManagerTest, TitlesAndMessagesAreDrawnIndependentlyFromTheirLists) {
  NotificationManagerAndroid& m = startOnce();
  std::set<std::pair<std::string, std::string>> pairs;
  std::set<std::string> titles;
  // Called directly, this schedules one reminder each time without regard to the first-run key, so
  // 400 more join the 14 of the start.
  for (int i = 0; i < 400; ++i) m.SendNotificationAsap(at(2027, 1, 1, 8));
  for (const auto& n : fake->scheduled) {
    pairs.insert({n.title, n.text});
    titles.insert(n.title);
  }
  EXPECT_EQ(titles.size(), m.titles.size());
  // If a title fixed its message, there could be no more pairs than titles. A larger number needs
  // at least one title seen with two messages, so the message list must hold more than one entry.
  EXPECT_GT(pairs.size(), m.titles.size()) << "a title does not decide its message";
}

}  // namespace
}  // namespace vrinko::game::test
