#pragma once
// SoundboardManager: the conductor of one soundboard scene, a grid of loop buttons (MusicSlot).
//
// Like the stage, nothing here computes beats: the clock is the animator on the manager's own
// object, whose "Loop" / "Loop_Horror" clips call FreeUp_WaitingList(name) at each loop
// boundary. A pressed button waits in WaitingList for the next boundary, then joins ActiveList;
// from then on every boundary tells every playing button to replay the boundary's state, so all
// of them restart their loops on the same sample. The clock runs until the last button leaves
// (Stop) or the board is refreshed; an empty boundary does not stop it.
//
// The count of buttons in play (waiting + playing) goes to the board's OnUpdateCounList
// (SoundboardContext) after every change of the lists: the record button listens there, through
// the loop clock it reads on every screen.
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/loop_clock.h"
#include "game/soundboard/loop_name.h"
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

class MusicSlot;
class PopupManager;

class SoundboardManager : public Component, public LoopClock {
 public:
  // The most buttons that may be in play (waiting or playing) at once.
  static constexpr int kMaxInPlay = 7;

  LoopName loopName = LoopName::Loop;
  std::vector<Handle<Animator>> AllButtons;  // the buttons' own animators, grid order: the entrance wave
  std::vector<Handle<MusicSlot>> WaitingList;
  std::vector<Handle<MusicSlot>> ActiveList;
  Handle<Animator> animator;       // the clock, taken from the manager's own object
  Handle<PopupManager> popupManager;
  Handle<Animator> ErrorMessage;   // state "Show": no more buttons may start

  void AddtoWaitingList(MusicSlot* a);
  void StartLoop();
  void FreeUp_WaitingList(std::string animation);
  void Stop();
  void Refresh();
  bool Focused(const MusicSlot* ms) const;
  void OnlyThis(MusicSlot* ms);
  void UnMuteAll();
  void ShowErrorMessage();
  void ShowPopup(int pos, Vec2 popUpOffset);
  void HidePopup();
  void UpdateList();
  Routine Wave(std::string animation);
  void ModsSelection();
  void AddMusicSlot(Animator* a) { AllButtons.emplace_back(a); }
  void ClearMusicSlots() { AllButtons.clear(); }

  // Buttons waiting plus buttons playing.
  std::int32_t InPlayCount() const override { return static_cast<std::int32_t>(WaitingList.size() + ActiveList.size()); }
  Slot<std::int32_t>& CountChanged() override;
  // Removes a button from both lists (its own dismissal) and reports the new count.
  void Remove(const MusicSlot* ms);
  // A delayed start belongs to the board as it was when it was asked for: a Stop or Refresh in
  // between makes it pointless (the loop would otherwise restart under a button that already
  // plays). A button takes a ticket when it asks and hands it back when its second is over.
  std::uint32_t StartTicket() const { return stops_; }
  void StartLoopWithTicket(std::uint32_t ticket);
  // The loop runs ("Loop" or "Loop_Horror"; "Inactive" raises no boundary).
  bool IsLoopRunning() const override;

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void describe(TypeBuilder<SoundboardManager>& b);

 private:
  void playClock(const std::string& state);
  std::uint32_t stops_ = 0;
};

}  // namespace vrinko::game
