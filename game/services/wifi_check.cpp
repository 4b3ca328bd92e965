/*
 * Polls the network in an endless routine that remembers the last state in _internet and acts when
 * it changes. awake claims a flag shared by the whole run, start launches the poll for the
 * claimant alone, and onDestroy gives the flag back. PlayOffline does not stop the routine; it
 * sets a flag that the routine reads before it opens the panel.
 */
#include "game/services/wifi_check.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/net/reachability.h"
#include "vrinko/render/renderer.h"
#include "vrinko/settings/settings.h"

namespace vrinko::game {

WifiCheck::Shared& WifiCheck::shared(World& w) { return w.context().get<Shared>(); }

void WifiCheck::awake() {
  bool& onlyOn = shared(world())._onlyOn;
  if (onlyOn) {
    world().destroy(&object());
    return;
  }
  onlyOn = true;
  // Tells the claimant from a duplicate later on: without it, a duplicate's onDestroy would
  // release a flag it never took.
  owner_ = true;
  world().dontDestroyOnLoad(&object());
}

void WifiCheck::onDestroy() {
  if (owner_) shared(world())._onlyOn = false;
}

bool WifiCheck::checkWanted() const {
  const Settings* s = world().services().get<Settings>();
  // A missing settings service counts as "auto", and an unknown value ends up at the same window
  // test after its log line.
  const std::string mode = s ? s->getString("connectivity.check", "auto") : "auto";
  if (mode == "on") return true;
  if (mode == "off") return false;
  if (mode != "auto")
    Log::error("settings: \"connectivity.check\" should be auto, on or off, not \"" + mode + "\"; auto is used");
  const Renderer* r = world().services().get<Renderer>();
  // No renderer counts as no window, so "auto" then leaves the check off.
  return r && r->windowed();
}

void WifiCheck::start() {
  if (!owner_) return;
  // The state starts as online, so a first poll without a network counts as a change and opens the
  // panel at once.
  _internet = true;
  showPanel(false);
  if (!checkWanted()) {
    Log::info("Connectivity check off (setting \"connectivity.check\"; auto runs it in a window only)");
    return;
  }
  polling_ = true;
  startRoutine(CheckInternetConnection());
}

Routine WifiCheck::CheckInternetConnection() {
  for (;;) {
    if (Reachability::current() == NetworkReachability::None) {
      if (_internet) {
        Log::info("Error. Check internet connection!");
        _internet = false;
        // After PlayOffline the loss is still recorded and logged above; just the panel is
        // withheld.
        if (!_playOffline) showPanel(true);
      }
      co_await wait::seconds(0.1);
    } else {
      if (!_internet) {
        _internet = true;
        Log::info("Internet Available!");
        showPanel(false);
      }
      co_await wait::seconds(1.0);
    }
  }
}

void WifiCheck::PlayOffline() {
  _playOffline = true;
  showPanel(false);
  Log::info("Playing offline for the rest of the run");
}

void WifiCheck::showPanel(bool on) {
  if (Object* c = WifiCanvas.get()) c->setActive(on);
}

void WifiCheck::describe(TypeBuilder<WifiCheck>& b) {
  b.field("WifiCanvas", &WifiCheck::WifiCanvas);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("PlayOffline", &WifiCheck::PlayOffline);
}

VRINKO_COMPONENT(WifiCheck)

}  // namespace vrinko::game
