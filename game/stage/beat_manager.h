#pragma once
// BeatManager: the conductor of one stage scene.
//
// Nothing here computes beats. The loop clock is the animator on the clock's own object: its
// "Loop" and "Loop_Horror" clips carry timed events that call FreeUp_WaitingList(name) at each
// loop boundary, and the clip length is the stage's loop length. A performer placed on a slot
// waits in WaitingList until the next boundary, which starts it with the boundary's loop name
// ("Loop1" or "Loop2"); from then on its own picture player keeps the same loop length, so every
// voice stays in step without any arithmetic on the audio clock.
//
// The clock also owns the cute/horror switch of the whole stage, the stage refresh and the
// layout of the stage for the screen's aspect ratio. What the stage shares (the horror flag, the
// count of performers and its listener, the slot row) is in the scene's StageContext; the clock
// is the only writer of Horrormode.
//
// Creation order inside a stage scene matters: the theme manager (UiManager) first, since it
// listens to onVocelsInitialized, raised once in the clock's awake; the slots after the clock,
// since they listen to the clock's onHorror / onCute in theirs.
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/loop_clock.h"
#include "game/common/mods.h"
#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Animator;
}  // namespace vrinko

namespace vrinko::game {

class Character;
class Vocel;
class UiManager;
struct StageContext;

class BeatManager : public Component, public LoopClock {
 public:
  // --- what the stage shares (its StageContext) ---
  // The stage shows its horror variant. Written only by the clock.
  bool Horrormode() const;
  // Performers the player has placed and not taken away.
  std::int32_t ActiveCount() const;
  // Calls the stage's OnUpdateCounList with ActiveCount, if it is set.
  void UpdateCount();

  // --- the loop clock, as the record button reads it ---
  std::int32_t InPlayCount() const override { return ActiveCount(); }
  Slot<std::int32_t>& CountChanged() override;

  // --- scene fields ---
  bool fadeOnHorror = false;
  bool fadeOnCute = false;
  bool alwaysHorrorMode = false;
  Handle<Animator> animator;        // taken from the clock's own object before the first frame
  Handle<Object> vocelParent;       // parent of all slots; "PositionParent" when empty
  std::vector<Handle<Character>> WaitingList;
  std::vector<Handle<Vocel>> Vocels;
  Handle<Object> BlackPanel;        // a UI image, optionally with its own animator
  Handle<UiManager> uiManager;
  Mods mods = Mods::Original;
  // The mode dressings; each offers the operation Horror(bool). Only the one matching mods is
  // called. They are held as objects and reached through their registered operation, so a stage
  // whose dressing is missing still plays.
  Handle<Object> originalMode, zindleMod, pupsaMod, snorvelMod, dremaMod;

  Event<> onHorror, onCute, onStop, onRefresh, onStart, onVocelsInitialized;
  // Raised with the new aspect ratio after a relayout on resize, once the clock has laid the
  // stage out again: the mode layouts that adapt the stage after it (SnorvelMod,
  // AspectRatioCorrector) run again from here, in the order they first ran.
  Event<float> onRelayout;

  // --- operations ---
  void AddtoWaitingList(Character* a);
  // Restarts the loop from its beginning, unless it already runs under a singing performer:
  // restarting then would put every later voice off the grid the singers keep.
  void StartLoop();
  void FreeUp_WaitingList(std::string animation);
  void Stop();
  void Refresh();
  void ShowAds();
  void Switch_to_Horror();
  void Back_to_Cute();
  void CallModFunctions(bool horror);
  // The loop runs ("Loop" or "Loop_Horror"); "Inactive" raises no boundary.
  bool IsLoopRunning() const override;
  // A live performer on a slot already sings: a boundary has started it.
  bool HasSinger() const;
  // A delayed start belongs to the stage as it was when it was asked for: a stop in between
  // makes it pointless. A slot takes a ticket when its delayed start begins and hands it back
  // when the wait is over; a ticket from before the last stop starts nothing.
  std::uint32_t StartTicket() const { return stops_; }
  void StartLoopWithTicket(std::uint32_t ticket);
  // Slots whose performer object still exists (one that is leaving counts).
  std::vector<Vocel*> GetActive() const;
  // Slots whose performer exists and is not leaving.
  std::vector<Vocel*> GetActive2() const;
  Routine Wave(std::string animation);
  Routine h_switch();

  // The stage layout for the screen's aspect ratio (width / height); the clock calls it with the
  // main camera's aspect in its awake.
  void AdaptLayout(float aspect);
  // After a window resize: the layout the scene would have had, had it started at this aspect
  // ratio (the scene's own placement first, then AdaptLayout).
  void Relayout(float aspect);

  void awake() override;
  void start() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<BeatManager>& b);

 private:
  void playClock(const std::string& state);
  // Shows the black panel in a colour; its own animator runs exactly when `fade` is set.
  void coverWithPanel(bool black, bool fade);
  void dismissEveryPerformer();
  void setListenerVolume(float v);
  StageContext& stage() const;
  std::uint32_t stops_ = 0;  // how many times the clock was stopped or refreshed

  // The placement the scene gave the camera, the slot row and the background, before the first
  // layout changed it; a relayout starts again from it.
  struct ScenePlacement {
    bool taken = false;
    float orthographicSize = 5;
    Vec3 row, background, backgroundScale{1, 1, 1};
  };
  void takeScenePlacement();
  ScenePlacement placement_;
  float laidOutFor_ = 0;  // the aspect ratio of the current layout
};

}  // namespace vrinko::game
