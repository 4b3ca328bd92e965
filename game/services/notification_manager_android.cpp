/*
 * Turns the player's local time into a row of reminder slots and hands each one to the platform
 * with texts drawn for it. Control runs from start through Slots to SendNotificationAsap, which
 * draws the texts, registers the channel and schedules. awake has to claim the shared instance
 * first, because start and onDestroy act only for the component stored there. The platform service
 * is looked up again at each use, and without it the calls do nothing.
 */
#include "game/services/notification_manager_android.h"

#include <random>

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/store/key_value_store.h"

namespace vrinko::game {

NotificationManagerAndroid::Shared& NotificationManagerAndroid::shared(World& w) { return w.context().get<Shared>(); }

namespace {
// The reminders' own draws: the session's seeded stream (which repeatable headless sessions rely
// on) is not disturbed by a first run.
int drawIndex(std::size_t count) {
  // An empty list would give the distribution the invalid range 0 to -1, so the caller gets -1 and
  // uses an empty text instead.
  if (count == 0) return -1;
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(engine);
}
}  // namespace

LocalDateTime NotificationManagerAndroid::FirstSlot(const LocalDateTime& now) {
  LocalDateTime slot = now;
  // Minutes and seconds are cleared before the hour is chosen: 14:35:10 becomes 14:00:00 and then
  // 20:00:00 of the same day. The result is later than now even on a boundary, as 08:00:00 gives
  // 20:00.
  slot.minute = slot.second = 0;
  if (now.hour < 8) {
    slot.hour = 8;
  } else if (now.hour < 20) {
    slot.hour = 20;
  } else {
    slot = slot.plusDays(1);
    slot.hour = 8;
  }
  return slot;
}

std::vector<LocalDateTime> NotificationManagerAndroid::Slots(const LocalDateTime& now) {
  std::vector<LocalDateTime> out;
  LocalDateTime slot = FirstSlot(now);
  // The last slot lies 13 steps, or 156 hours, after the first: a first slot on Monday at 20:00
  // ends the row on the following Monday at 08:00.
  for (int i = 0; i < kSlotCount; ++i, slot = slot.plusHours(12)) out.push_back(slot);
  return out;
}

LocalNotifications* NotificationManagerAndroid::platform() const { return world().services().get<LocalNotifications>(); }

void NotificationManagerAndroid::awake() {
  Handle<NotificationManagerAndroid>& instance = shared(world()).instance;
  if (instance && instance.get() != this) {
    // A duplicate takes its whole object with it, not just this component; the stored instance
    // stays as it was.
    world().destroy(&object());
    return;
  }
  instance = this;
  world().dontDestroyOnLoad(&object());
}

void NotificationManagerAndroid::onDestroy() {
  // The comparison keeps a dying duplicate from clearing the handle of the instance that is still
  // in use.
  if (Handle<NotificationManagerAndroid>& instance = shared(world()).instance; instance.get() == this) instance.reset();
}

void NotificationManagerAndroid::start() {
  if (shared(world()).instance.get() != this) return;
  LocalNotifications* p = platform();
  if (!p) {
    Log::info("Notifications: none on this platform");
    return;
  }
  // Nothing below looks at the answer, so the reminders are scheduled whether or not the
  // permission is granted.
  RequestAuthorization();
  KeyValueStore* store = world().services().get<KeyValueStore>();
  // Without a store the first run could not be remembered and each start would add another
  // fourteen reminders, so nothing is scheduled then.
  if (!store || store->getInt(kFirstTimeKey, 0) != 0) return;
  for (const LocalDateTime& slot : Slots(p->localNow())) {
    Log::info("Notification scheduled for " + slot.text());
    SendNotificationAsap(slot);
  }
  // The flag is written after the loop, so a run that ends before this point schedules again at
  // the next start.
  store->setInt(kFirstTimeKey, 1);
  store->save();
}

void NotificationManagerAndroid::RequestAuthorization() {
  LocalNotifications* p = platform();
  if (p && !p->hasPermission(kPermission)) p->requestPermission(kPermission);
}

void NotificationManagerAndroid::SendNotificationAsap(const LocalDateTime& timeToShow) {
  // Title and message are drawn independently, so the five default titles and five default
  // messages can form 25 pairs, and a pair may repeat between slots.
  const int t = drawIndex(titles.size());
  const int m = drawIndex(messages.size());
  // Android 8 and later do not show a notification whose channel does not exist, so the channel is
  // registered before the notification is scheduled.
  RegisterNotification();
  SendNotification(t < 0 ? std::string() : titles[static_cast<std::size_t>(t)],
                   m < 0 ? std::string() : messages[static_cast<std::size_t>(m)], timeToShow);
}

void NotificationManagerAndroid::RegisterNotification() {
  if (LocalNotifications* p = platform()) p->registerChannel({kChannelId, "Default Channel", "Generic notifications", 3});
}

void NotificationManagerAndroid::SendNotification(const std::string& title, const std::string& text,
                                                  const LocalDateTime& fireTime) {
  if (LocalNotifications* p = platform()) p->schedule({title, text, "icon_0", "icon_1", fireTime, kChannelId});
}

void NotificationManagerAndroid::describe(TypeBuilder<NotificationManagerAndroid>& b) {
  b.field("titles", &NotificationManagerAndroid::titles);
  b.field("messages", &NotificationManagerAndroid::messages);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("RequestAuthorization", &NotificationManagerAndroid::RequestAuthorization);
  b.op("RegisterNotification", &NotificationManagerAndroid::RegisterNotification);
}

VRINKO_COMPONENT(NotificationManagerAndroid)

}  // namespace vrinko::game
