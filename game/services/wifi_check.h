#pragma once
// WifiCheck: watches the network's reachability for the whole run and covers the screen with the
// offline panel (WifiCanvas) while there is none. It sends no request of its own: it reads the
// platform's reachability every second while online and ten times a second while offline; the
// panel and the log lines change only when the state does, and the panel closes by itself when
// the network returns.
//
// The game plays offline, so the panel's button (PlayOffline) closes it and keeps it closed for
// the rest of the run; the polling and its log lines go on.
//
// The setting "connectivity.check" decides whether it runs: "on", "off", or "auto" (the default:
// on in a window, off in headless sessions, whose scripted taps an unasked-for panel would
// swallow; a test turns it on with --set).
//
// The first instance lives for the whole run; later ones remove themselves.
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class World;
}  // namespace vrinko

namespace vrinko::game {

class WifiCheck : public Component {
 public:
  // What the whole run shares: whether a check is already running (the first one owns it).
  struct Shared {
    bool _onlyOn = false;
  };
  static Shared& shared(World& w);

  Handle<Object> WifiCanvas;
  bool _internet = true;
  // The player chose to go on offline: the panel stays closed for the rest of the run.
  bool _playOffline = false;

  Routine CheckInternetConnection();
  void PlayOffline();
  bool polling() const { return polling_; }

  void awake() override;
  void start() override;
  void onDestroy() override;
  static void describe(TypeBuilder<WifiCheck>& b);

 private:
  void showPanel(bool on);
  bool checkWanted() const;
  bool owner_ = false;
  bool polling_ = false;
};

}  // namespace vrinko::game
