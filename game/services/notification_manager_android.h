#pragma once
// NotificationManagerAndroid: on the very first run, schedules fourteen reminders, at 08:00 and
// 20:00 local time for the next seven days, each with a title and a message drawn at random. It
// asks for the notification permission at every start. "IsFirstTime" in the store remembers
// that the reminders were scheduled; nothing is scheduled again, nothing is cancelled. One
// instance for the whole run.
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/services/local_notifications.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class World;
}  // namespace vrinko

namespace vrinko::game {

class NotificationManagerAndroid : public Component {
 public:
  static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
  static constexpr const char* kFirstTimeKey = "IsFirstTime";
  static constexpr const char* kChannelId = "default_channel";
  static constexpr int kSlotCount = 14;

  // What the whole run shares: the one live instance.
  struct Shared {
    Handle<NotificationManagerAndroid> instance;
  };
  static Shared& shared(World& w);

  std::vector<std::string> titles = {"Welcome Back!", "We Missed You!", "Come Play Again!", "Let's have some fun!",
                                     "Let\u2019s Make Some Beats!"};
  std::vector<std::string> messages = {
      "\U0001F3B6 We missed you! Come back and play.", "\U0001F3B6 Check out the new features we added!",
      "\U0001F3B6 Your Vrinko friends are waiting for you!", "\U0001F3B6 Your next hit awaits! Come back and create!",
      "\U0001F3B6 More Mods, More Fun!"};

  void RequestAuthorization();
  void SendNotificationAsap(const LocalDateTime& timeToShow);
  void RegisterNotification();
  void SendNotification(const std::string& title, const std::string& text, const LocalDateTime& fireTime);

  // The first reminder slot for a first start at `now`: today 08:00 before 08:00, today 20:00
  // from 08:00 up to 20:00, tomorrow 08:00 from 20:00 on.
  static LocalDateTime FirstSlot(const LocalDateTime& now);
  // The fourteen slots, 12 hours apart from the first.
  static std::vector<LocalDateTime> Slots(const LocalDateTime& now);

  void awake() override;
  void start() override;
  void onDestroy() override;
  static void describe(TypeBuilder<NotificationManagerAndroid>& b);

 private:
  LocalNotifications* platform() const;
};

}  // namespace vrinko::game
