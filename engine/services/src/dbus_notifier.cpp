// The desktop notification service (org.freedesktop.Notifications) over the session bus.
#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>

#include "vrinko/core/log.h"
#include "vrinko/services/desktop_notifications.h"

namespace vrinko {

namespace {

// The session bus's address, without starting one: the environment's, else the usual socket in
// the runtime folder; "" when there is none.
std::string sessionBusAddress() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    const std::string socket = std::string(run) + "/bus";
    struct stat st {};
    if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + socket;
  }
  return {};
}

class DbusNotifier final : public Notifier {
 public:
  explicit DbusNotifier(std::string appName) : appName_(std::move(appName)) {}
  ~DbusNotifier() override {
    if (bus_) g_object_unref(bus_);
  }

  bool show(const std::string& title, const std::string& text, const std::string& icon) override {
    if (!connect()) return false;
    GError* error = nullptr;
    GVariantBuilder actions, hints;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // A short wait: reminders are rare, and a service that does not answer must not hold a frame long.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", appName_.c_str(), 0u, icon.c_str(), title.c_str(), text.c_str(), &actions,
                      &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
    if (!reply) {
      unavailable(std::string("the desktop's notification service did not take it: ") + (error ? error->message : "?"));
      if (error) g_error_free(error);
      return false;
    }
    g_variant_unref(reply);
    return true;
  }

 private:
  bool connect() {
    if (bus_) return true;
    if (failed_) return false;
    const std::string address = sessionBusAddress();
    if (address.empty()) {
      unavailable("no session bus");
      failed_ = true;
      return false;
    }
    GError* error = nullptr;
    bus_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus_) {
      unavailable(std::string("cannot reach the session bus: ") + (error ? error->message : "?"));
      if (error) g_error_free(error);
      failed_ = true;
      return false;
    }
    return true;
  }
  // Said once a run: the schedule goes on without the desktop.
  void unavailable(const std::string& why) {
    if (!logged_) Log::warning("Desktop notifications unavailable (" + why + "); reminders are kept in the schedule only");
    logged_ = true;
  }

  std::string appName_;
  GDBusConnection* bus_ = nullptr;
  bool failed_ = false;
  bool logged_ = false;
};

}  // namespace

std::unique_ptr<Notifier> DesktopNotifier::sessionBus(std::string appName) {
  return std::make_unique<DbusNotifier>(std::move(appName));
}

}  // namespace vrinko
