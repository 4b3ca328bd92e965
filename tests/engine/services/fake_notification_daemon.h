#pragma once
// A notification daemon for the tests: its own session bus (dbus-daemon) and a thread that owns
// "org.freedesktop.Notifications" on it and records every Notify call.
#include <gio/gio.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vrinko::test {

class FakeNotificationDaemon {
 public:
  struct Call {
    std::string app, icon, summary, body;
  };

  // False (and nothing started) when there is no dbus-daemon.
  bool start() {
    // With --fork the command returns once the bus is up, so reading its output and closing the
    // pipe don't wait for the bus to end.
    FILE* p = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!p) return false;
    char address[512] = {}, pid[64] = {};
    const bool read = std::fgets(address, sizeof address, p) && std::fgets(pid, sizeof pid, p);
    ::pclose(p);
    if (!read) return false;
    // fgets keeps the newline, which would otherwise become part of the address.
    address[std::strcspn(address, "\n")] = 0;
    address_ = address;
    pid_ = std::atoi(pid);
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    // GDBus delivers an object's method calls to the context that was the thread default when the
    // object was registered, so this push must come before the registration.
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    bus_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    bool ok = bus_ != nullptr;
    if (ok) {
      static const char* xml =
          "<node><interface name='org.freedesktop.Notifications'><method name='Notify'>"
          "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
          "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
          "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>"
          "</method></interface></node>";
      info_ = g_dbus_node_info_new_for_xml(xml, nullptr);
      static const GDBusInterfaceVTable vtable = {&FakeNotificationDaemon::onCall, nullptr, nullptr, {}};
      // The raw this pointer goes along with each call, so the object must stay where it is while
      // registered. Registering before the name is requested means that nobody finds the name
      // without the object behind it.
      ok = g_dbus_connection_register_object(bus_, "/org/freedesktop/Notifications", info_->interfaces[0], &vtable,
                                             this, nullptr, nullptr) != 0;
      GVariant* r = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
      ok = ok && r;
      if (r) g_variant_unref(r);
    }
    if (error) g_error_free(error);
    g_main_context_pop_thread_default(context_);
    // Started only when everything worked; after a failure the destructor has no thread to stop
    // and just releases what was made.
    if (ok) thread_ = std::thread([this] {
      g_main_context_push_thread_default(context_);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
    return ok;
  }
  // Also right for a daemon that never started or failed halfway, as each member is tested first.
  // A pid of 0 must not reach kill(), which would signal the test's own process group.
  ~FakeNotificationDaemon() {
    if (thread_.joinable()) {
      g_main_loop_quit(loop_);
      thread_.join();
    }
    if (bus_) g_object_unref(bus_);
    if (info_) g_dbus_node_info_unref(info_);
    if (loop_) g_main_loop_unref(loop_);
    if (context_) g_main_context_unref(context_);
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  const std::string& address() const { return address_; }
  std::vector<Call> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
                     GDBusMethodInvocation* invocation, gpointer self) {
    auto* d = static_cast<FakeNotificationDaemon*>(self);
    if (std::strcmp(method, "Notify") == 0) {
      const gchar *app, *icon, *summary, *body;
      guint32 replaces;
      // The & forms borrow strings from params without copying; the three nulls skip the actions,
      // hints and timeout.
      g_variant_get(params, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, nullptr, nullptr, nullptr);
      {
        std::lock_guard lock(d->mutex_);
        // Copies the strings and stores them before the reply goes out, so a caller that has its
        // reply will find the call in calls().
        d->calls_.push_back({app, icon, summary, body});
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
    }
  }

  std::string address_;
  int pid_ = 0;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace vrinko::test
