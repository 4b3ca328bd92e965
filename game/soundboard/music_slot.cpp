/*
 * Moves a button between idle and in play and drives the two players that sound its loops. ClickMe
 * puts it on the board's waiting list, Play and the clip events make the sound, and DismissMe
 * takes it off again. ImBeingPlayed, the icon and the board's lists describe the same state and
 * have to change together. Mute is read back from the first player, and solo is worked out from
 * the mute state of the other buttons in play. start must have gathered the players before a sound
 * or a mute can take effect.
 */
#include "game/soundboard/music_slot.h"

#include "game/soundboard/popup_manager.h"
#include "game/soundboard/soundboard_context.h"
#include "game/soundboard/soundboard_manager.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

namespace {
constexpr double kStartDelaySeconds = 1.0;

void selectionHaptic() {
  if (Haptics* h = Haptics::get()) h->selection();
}
void failureHaptic() {
  if (Haptics* h = Haptics::get()) h->failure();
}
// Acts on a change only, because update calls it on every frame.
void show(const Handle<Object>& o, bool on) {
  if (Object* x = o.get(); x && x->activeSelf() != on) x->setActive(on);
}
}  // namespace

void MusicSlot::start() {
  animator = object().getComponentInChildren<Animator>(true);
  audioSources.clear();
  // Players above the button count too. If there are more than two, entries 0 and 1 do the
  // sounding, while Stop and the mute calls reach them all.
  for (AudioPlayer* p : object().getComponentsInParent<AudioPlayer>()) audioSources.emplace_back(p);
  if (audioSources.empty()) {
    Log::error("MusicSlot '" + object().name() + "': no audio player on the button or above it");
  } else if (audioSources.size() == 1) {
    // One player cannot sound a loop and hold the next one scheduled, so each loop gets its own.
    auto* second = object().addComponent<AudioPlayer>();
    second->playOnAwake = false;
    audioSources.emplace_back(second);
  }
  // The fill comes before the prefetch, where a shared clip is then requested once. With
  // autoFillSound2 off, a missing Sound2 leaves the second loop silent.
  if (!Sound2 && Sound1 && autoFillSound2) Sound2 = Sound1;
  // The sounds are read in the background now, so the first boundary finds them in memory.
  if (Sound1) Sound1->prefetch();
  if (Sound2 && Sound2 != Sound1) Sound2->prefetch();
  // The position is read once, so moving the button among its siblings later would open the popup
  // at the old place.
  MyPos = transform().siblingIndex();
}

// Another button's mute can end or create this one's solo without a call to this slot, so the
// panel is worked out again each frame.
void MusicSlot::update() { show(FocusedPanel, IsFocused()); }

// An index without a player gives null just as a lost player does, so callers need a single test.
AudioPlayer* MusicSlot::player(std::size_t i) const {
  return i < audioSources.size() ? audioSources[i].get() : nullptr;
}

void MusicSlot::showIcon(const std::shared_ptr<Sprite>& s) {
  if (Image* i = Icon.get()) i->sprite = s;
}

void MusicSlot::SetSoundboard(SoundboardManager* board) { soundboardManager = board; }

void MusicSlot::ClickMe() {
  SoundboardManager* board = soundboardManager.get();
  if (!board) {
    Log::error("MusicSlot '" + object().name() + "': no soundboard");
    return;
  }
  if (ImBeingPlayed) {
    // The current slot is set before the popup opens, so anything that reads it during ShowPopup
    // already finds this button.
    SoundboardContext::of(object()).current_MusicSlot = this;
    board->ShowPopup(MyPos, popUpOffset);
    return;
  }
  // The count is taken before this button joins: 0 means it is the first and has to start the
  // board, while kMaxInPlay means there is no room.
  const int n = board->InPlayCount();
  if (n < SoundboardManager::kMaxInPlay) {
    ImBeingPlayed = true;
    showIcon(DisabledIcon);
    // The ticket is taken at the press and handed back after the wait, so the board gets the
    // number that was current when this start was asked for.
    if (n == 0) startRoutine(startBoardLater(board->StartTicket()));
    board->AddtoWaitingList(this);
    Play("Waiting");
    selectionHaptic();
  } else {
    Play("Shake");
    failureHaptic();
    board->ShowErrorMessage();
  }
  board->HidePopup();
}

Routine MusicSlot::startBoardLater(std::uint32_t ticket) {
  co_await wait::seconds(kStartDelaySeconds);
  // The handle is read again after the wait, since the board may have gone in the meantime.
  if (SoundboardManager* board = soundboardManager.get()) board->StartLoopWithTicket(ticket);
}

void MusicSlot::playNow(std::size_t playerIndex, const std::shared_ptr<AudioClip>& clip) {
  AudioPlayer* p = player(playerIndex);
  if (!p || !clip) return;
  p->clip = clip;
  p->play();
}

void MusicSlot::playLater(std::size_t playerIndex, const std::shared_ptr<AudioClip>& clip) {
  AudioPlayer* p = player(playerIndex);
  AudioEngine* audio = world().services().get<AudioEngine>();
  if (!p || !clip || !audio) return;
  p->clip = clip;
  // Counted from the moment of the call, so the clip event must fire as the current loop starts:
  // with a loopLength of 5.0 and an audio clock at 12.0, the other loop begins at 17.0.
  p->playScheduled(audio->dspTime() + loopLength);
}

void MusicSlot::Play(std::string animation) {
  if (Animator* a = animator.get()) a->play(animation, -1, 0.0f);
  // In frame mode the state just started brings its own sound through the clip events, so playing
  // a clip here would sound it twice.
  if (!swfMod) return;
  // A loop that still sounds (or is already scheduled to) is left alone: restarting it would cut
  // the chain of loops the clip events schedule.
  if (animation == "Loop1") {
    if (AudioPlayer* p = player(0); p && !p->isPlaying()) playNow(0, Sound1);
  } else if (animation == "Loop2") {
    if (AudioPlayer* p = player(1); p && !p->isPlaying()) playNow(1, Sound2);
  }
}

void MusicSlot::PlaySound_1() {
  // The event of the first loop schedules the second on the other player, and PlaySound_2
  // schedules the first in return; this crossing keeps the chain going.
  if (swfMod) playLater(1, Sound2);
  else playNow(0, Sound1);
}

void MusicSlot::PlaySound_2() {
  if (swfMod) playLater(0, Sound1);
  else playNow(1, Sound2);
}

void MusicSlot::Stop() {
  for (const auto& h : audioSources)
    if (AudioPlayer* p = h.get()) p->stop();
}

// Works with or without a board: the button's own state, sound and mute are reset either way, and
// just the steps on the board are skipped.
void MusicSlot::DismissMe() {
  selectionHaptic();
  ImBeingPlayed = false;
  showIcon(ActiveIcon);
  Stop();
  Play("Idle");
  SoundboardManager* board = soundboardManager.get();
  if (board) board->Remove(this);
  UnMuteMe();
  if (!board) return;
  // Remove has already run, so the last button to leave finds a count of 0 and stops the board.
  if (board->InPlayCount() == 0) board->Stop();
  board->HidePopup();
  // Nobody left unmuted among the playing buttons: this one was the soloed one.
  if (board->Focused(this)) board->UnMuteAll();
}

// Resets the button alone. The board's lists, its loop and the popup are left as they are, so the
// caller has to bring them in line.
void MusicSlot::DismissMe_Refresh() {
  ImBeingPlayed = false;
  showIcon(ActiveIcon);
  Stop();
  Play("Idle");
  UnMuteMe();
}

bool MusicSlot::IsMuted() const {
  // Player 0 speaks for the whole button because MuteMe and UnMuteMe set all players alike; a
  // button without players counts as unmuted.
  const AudioPlayer* p = player(0);
  return p && p->mute;
}

void MusicSlot::MuteMe() {
  show(MutedPanel, true);
  for (const auto& h : audioSources)
    if (AudioPlayer* p = h.get()) p->setMute(true);
}

void MusicSlot::UnMuteMe() {
  show(MutedPanel, false);
  for (const auto& h : audioSources)
    if (AudioPlayer* p = h.get()) p->setMute(false);
}

void MusicSlot::MuteUnMuteMe() {
  selectionHaptic();
  if (IsMuted()) UnMuteMe();
  else MuteMe();
}

void MusicSlot::FocusMe() {
  if (SoundboardManager* board = soundboardManager.get()) board->OnlyThis(this);
}

void MusicSlot::UnFocusMe() {
  if (SoundboardManager* board = soundboardManager.get()) board->UnMuteAll();
}

void MusicSlot::FocusUnFocusMe() {
  selectionHaptic();
  SoundboardManager* board = soundboardManager.get();
  if (!board) return;
  // Ending a solo unmutes every button through the board, so mutes set by hand before the solo are
  // not brought back here.
  if (board->Focused(this)) board->UnMuteAll();
  else FocusMe();
}

bool MusicSlot::IsFocused() const {
  const SoundboardManager* board = soundboardManager.get();
  if (!board || !ImBeingPlayed || IsMuted()) return false;
  // Stays false for a button playing alone, which is therefore not soloed. With three in play and
  // the other two muted the result is true; unmuting either makes it false.
  bool others = false;
  // A waiting button is in play as well, so an unmuted one there also rules out a solo.
  for (const auto* list : {&board->ActiveList, &board->WaitingList})
    for (const auto& h : *list) {
      const MusicSlot* m = h.get();
      if (!m || m == this) continue;
      if (!m->IsMuted()) return false;
      others = true;
    }
  return others;
}

void MusicSlot::describe(TypeBuilder<MusicSlot>& b) {
  b.field("soundboardManager", &MusicSlot::soundboardManager);
  b.field("autoFillSound2", &MusicSlot::autoFillSound2);
  b.field("swfMod", &MusicSlot::swfMod);
  b.field("loopLength", &MusicSlot::loopLength);
  b.field("Sound1", &MusicSlot::Sound1);
  b.field("Sound2", &MusicSlot::Sound2);
  b.field("Icon", &MusicSlot::Icon);
  b.field("ActiveIcon", &MusicSlot::ActiveIcon);
  b.field("DisabledIcon", &MusicSlot::DisabledIcon);
  b.field("popUpOffset", &MusicSlot::popUpOffset);
  b.field("MutedPanel", &MusicSlot::MutedPanel);
  b.field("FocusedPanel", &MusicSlot::FocusedPanel);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("ClickMe", &MusicSlot::ClickMe);
  b.op("Play", &MusicSlot::Play);
  // The loop clips call these two operations by name, so a changed string would silence the button
  // without a compile error.
  b.op("PlaySound_1", &MusicSlot::PlaySound_1);
  b.op("PlaySound_2", &MusicSlot::PlaySound_2);
  b.op("Stop", &MusicSlot::Stop);
  b.op("DismissMe", &MusicSlot::DismissMe);
  b.op("MuteUnMuteMe", &MusicSlot::MuteUnMuteMe);
  b.op("FocusUnFocusMe", &MusicSlot::FocusUnFocusMe);
}

}  // namespace vrinko::game

using vrinko::game::MusicSlot;
VRINKO_COMPONENT(MusicSlot)
