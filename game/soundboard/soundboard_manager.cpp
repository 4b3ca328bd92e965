/*
 * Keeps the buttons in play and runs the animator that serves as their common clock. A slot enters
 * through AddtoWaitingList, moves to ActiveList when a clip calls FreeUp_WaitingList, and leaves
 * through Remove, Stop or Refresh; each of these reports the new count through UpdateList. Stop
 * and Refresh also raise stops_, which cancels delayed starts asked for earlier. The board is
 * published in awake, both in the SoundboardContext and as the loop clock, and withdrawn in
 * onDestroy.
 */
#include "game/soundboard/soundboard_manager.h"

#include <algorithm>

#include "game/loading/remote_load_scene.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "game/soundboard/music_slot.h"
#include "game/soundboard/popup_manager.h"
#include "game/soundboard/soundboard_context.h"
#include "vrinko/anim/animator.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

Slot<std::int32_t>& SoundboardManager::CountChanged() { return SoundboardContext::of(object()).OnUpdateCounList; }

void SoundboardManager::awake() {
  SoundboardContext::of(object()).instance = this;
  LoopClock::publish(*this);
  // The capture object exists on every screen: the record button needs it.
  Rekko::Init(world());
}

void SoundboardManager::start() {
  animator = object().getComponent<Animator>();
  popupManager = object().getComponent<PopupManager>();
  startRoutine(Wave("Appear"));
}

void SoundboardManager::onDestroy() {
  SoundboardContext& board = SoundboardContext::of(object());
  // Cleared only while it still names this board, so a board that registered later keeps its
  // entry.
  if (board.instance.get() == this) board.instance.reset();
  LoopClock::withdraw(*this);
}

void SoundboardManager::playClock(const std::string& state) {
  if (Animator* a = animator.get()) a->play(state, -1, 0.0f);
}

void SoundboardManager::UpdateList() { CountChanged().invoke(InPlayCount()); }

// Neither a duplicate nor kMaxInPlay is checked here; that is up to the caller. A slot added twice
// would be counted twice and told to play twice.
void SoundboardManager::AddtoWaitingList(MusicSlot* a) {
  WaitingList.emplace_back(a);
  UpdateList();
}

void SoundboardManager::StartLoop() { playClock(loopStateName(loopName)); }

// A ticket taken while stops_ was 3 no longer matches after one Stop has made it 4, and the late
// start is dropped.
void SoundboardManager::StartLoopWithTicket(std::uint32_t ticket) {
  if (ticket == stops_) StartLoop();
}

bool SoundboardManager::IsLoopRunning() const {
  const Animator* a = animator.get();
  if (!a) return false;
  const std::string state = a->currentStateName();
  return state == "Loop" || state == "Loop_Horror";
}

// Newcomers are moved over before anyone plays, so they start on this very boundary together with
// the others. The move leaves the count as it was: 2 waiting and 3 playing become 0 and 5.
void SoundboardManager::FreeUp_WaitingList(std::string animation) {
  if (!WaitingList.empty()) {
    for (const auto& w : WaitingList) ActiveList.push_back(w);
    WaitingList.clear();
    UpdateList();
  }
  // Every playing button replays the boundary's state, newcomers and old hands alike. A copy:
  // a button may leave the board from inside its Play.
  const std::vector<Handle<MusicSlot>> playing = ActiveList;
  for (const auto& h : playing)
    if (MusicSlot* m = h.get()) m->Play(animation);
}

// Only the clock and the lists are reset; the slots themselves are not told. The count goes out
// last, so listeners see 0.
void SoundboardManager::Stop() {
  ++stops_;
  playClock("Inactive");
  WaitingList.clear();
  ActiveList.clear();
  UpdateList();
}

// The pointer is only compared, not followed, so it may belong to a slot that is being torn down.
// The clock runs on even when the last button goes; ending it takes a Stop.
void SoundboardManager::Remove(const MusicSlot* ms) {
  auto same = [ms](const Handle<MusicSlot>& h) { return h.get() == ms; };
  std::erase_if(ActiveList, same);
  std::erase_if(WaitingList, same);
  UpdateList();
}

void SoundboardManager::Refresh() {
  ++stops_;
  playClock("Inactive");
  // Dismissing goes over copies, because a slot that calls Remove on its way out would otherwise
  // change the list under the loop.
  const std::vector<Handle<MusicSlot>> waiting = WaitingList, playing = ActiveList;
  for (const auto& h : waiting)
    if (MusicSlot* m = h.get()) m->DismissMe_Refresh();
  for (const auto& h : playing)
    if (MusicSlot* m = h.get()) m->DismissMe_Refresh();
  WaitingList.clear();
  ActiveList.clear();
  startRoutine(Wave("Appear"));
  HidePopup();
  UpdateList();
}

// Tells whether no other playing button is audible. Waiting buttons make no sound yet and are left
// out. With A muted and B audible, Focused(B) is true and Focused(A) is false; an empty list gives
// true.
bool SoundboardManager::Focused(const MusicSlot* ms) const {
  for (const auto& h : ActiveList) {
    const MusicSlot* m = h.get();
    if (m && m != ms && !m->IsMuted()) return false;
  }
  return true;
}

// Waiting buttons are muted too, or they would join audibly at the next boundary and break the
// solo. A null ms mutes the whole board.
void SoundboardManager::OnlyThis(MusicSlot* ms) {
  for (const auto& h : ActiveList)
    if (MusicSlot* m = h.get(); m && m != ms) m->MuteMe();
  for (const auto& h : WaitingList)
    if (MusicSlot* m = h.get(); m && m != ms) m->MuteMe();
  if (ms && ms->IsMuted()) ms->UnMuteMe();
}

void SoundboardManager::UnMuteAll() {
  for (const auto& h : ActiveList)
    if (MusicSlot* m = h.get()) m->UnMuteMe();
  for (const auto& h : WaitingList)
    if (MusicSlot* m = h.get()) m->UnMuteMe();
}

void SoundboardManager::ShowErrorMessage() {
  if (Animator* a = ErrorMessage.get()) a->play("Show", -1, 0.0f);
}

void SoundboardManager::ShowPopup(int pos, Vec2 popUpOffset) {
  if (PopupManager* p = popupManager.get()) p->ShowPopup(pos, popUpOffset);
}

void SoundboardManager::HidePopup() {
  if (PopupManager* p = popupManager.get()) p->HidePopup();
}

// The name is taken by value because the routine outlives the call that started it. The list size
// is read again at each step, so the list may change between waits. With 20 buttons the last one
// starts after 19 x 0.05 = 0.95 s.
Routine SoundboardManager::Wave(std::string animation) {
  for (std::size_t i = 0; i < AllButtons.size(); ++i) {
    if (Animator* a = AllButtons[i].get()) a->playIfNotPlaying(animation);
    co_await wait::seconds(0.05);
  }
}

void SoundboardManager::ModsSelection() {
  Rekko* rekko = Rekko::shared(world()).Instance.get();
  if (rekko && rekko->audioListenerActive) {
    // Leaving would lose the recording: the recorder asks first, and confirming leads to the
    // main menu.
    if (RecorderManager* rm = rekko->recorder.get()) {
      rm->StopRecordToExit(false);
      return;
    }
  }
  // Also reached when a capture is active but there is no recorder to ask.
  RemoteLoadScene::LoadSelectSoundBoard(world());
}

// WaitingList and ActiveList are left out: they are filled during play and do not come from the
// scene.
void SoundboardManager::describe(TypeBuilder<SoundboardManager>& b) {
  b.field("loopName", &SoundboardManager::loopName);
  b.field("AllButtons", &SoundboardManager::AllButtons);
  b.field("animator", &SoundboardManager::animator);
  b.field("popupManager", &SoundboardManager::popupManager);
  b.field("ErrorMessage", &SoundboardManager::ErrorMessage);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("StartLoop", &SoundboardManager::StartLoop);
  b.op("FreeUp_WaitingList", &SoundboardManager::FreeUp_WaitingList);
  b.op("Stop", &SoundboardManager::Stop);
  b.op("Refresh", &SoundboardManager::Refresh);
  b.op("UnMuteAll", &SoundboardManager::UnMuteAll);
  b.op("ShowErrorMessage", &SoundboardManager::ShowErrorMessage);
  b.op("HidePopup", &SoundboardManager::HidePopup);
  b.op("UpdateList", &SoundboardManager::UpdateList);
  b.op("ModsSelection", &SoundboardManager::ModsSelection);
}

}  // namespace vrinko::game

using vrinko::game::SoundboardManager;
VRINKO_COMPONENT(SoundboardManager)
