/*
 * Places, opens and closes the panel beside a pressed button and passes its three presses on to
 * the current MusicSlot. ShowPopup works out the place from the grid index, starts "Appear" and
 * repaints the mute and solo pictures. A press goes through actedOn, which reads the slot from the
 * scene's SoundboardContext and drops the press unless the popup is open on a playing button.
 * HidePopup ends this at once through open_, while the closing clip may still run.
 */
#include "game/soundboard/popup_manager.h"

#include "game/common/key_modal.h"
#include "game/soundboard/gradient_effect.h"
#include "game/soundboard/music_slot.h"
#include "game/soundboard/soundboard_context.h"
#include "game/soundboard/soundboard_manager.h"
#include "vrinko/anim/animator.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {


namespace {
constexpr int kColumns = 5;
constexpr int kButtons = 20;

void show(const Handle<Object>& o, bool on) {
  if (Object* x = o.get()) x->setActive(on);
}
void playOn(const Handle<Object>& o, const char* state) {
  if (Object* x = o.get())
    if (auto* a = x->getComponent<Animator>()) a->play(state, -1, 0.0f);
}
}  // namespace

void PopupManager::start() {
  soundboardManager = object().getComponent<SoundboardManager>();
  // While it is open the keys are the popup's; Escape hides it.
  if (Object* p = Popup.get()) {
    KeyModal& m = KeyModal::Mark(*p);
    // The callbacks hold a handle instead of the raw pointer and test it first, so they do nothing
    // once this component is gone. Escape is reported as used only when it did close an open
    // popup.
    Handle<PopupManager> self = this;
    m.shown = [self] { return self && self->IsOpen(); };
    m.escape = [self] {
      if (!self || !self->IsOpen()) return false;
      self->HidePopup();
      return true;
    };
  }
}

bool PopupManager::IsShown() const {
  const Object* p = Popup.get();
  return p && p->transform().localScale().x > 0;
}

// The scale can still be above 0 while "Hide" runs, so the animator is asked as well. A popup
// without an animator counts as open for as long as it is shown.
bool PopupManager::IsOpen() const {
  if (!IsShown()) return false;
  const Animator* a = Popup.get() ? Popup.get()->getComponent<Animator>() : nullptr;
  return !a || !a->isPlaying("Hide");
}

void PopupManager::setEffect(const Handle<Image>& icon, bool on) {
  Image* i = icon.get();
  if (!i) return;
  if (auto* effect = i->object().getComponent<GradientEffect>()) effect->setEnabled(on);
}

// Besides returning the panel's x it moves both arrows, so that panel x plus arrow x gives the
// button's column. Pos 9 is column 4: 405 + 135 = 540, two columns of 270 from the centre. An
// index outside 0 to 19 gives 0 and leaves the arrows where they are.
float PopupManager::GetX(int Pos) {
  if (Pos < 0 || Pos >= kButtons) return 0;
  static constexpr float popupX[kColumns] = {-405, -270, 0, 270, 405};
  static constexpr float arrowX[kColumns] = {-135, 0, 0, 0, 135};
  const int column = Pos % kColumns;
  if (Object* up = ArrowUp.get()) up->transform().setLocalPosition({arrowX[column], kArrowY, 0});
  if (Object* down = ArrowDown.get()) down->transform().setLocalPosition({arrowX[column], -kArrowY, 0});
  return popupX[column];
}

// Also picks the arrow to show, starting from the upward one, which an index out of range keeps.
// Pos 7 is row 7 / 5 = 1, so y is -110; Pos 17 is row 3, which gives -162 and the downward arrow.
float PopupManager::GetY(int Pos) {
  show(ArrowUp, true);
  show(ArrowDown, false);
  if (Pos < 0 || Pos >= kButtons) return 0;
  switch (Pos / kColumns) {
    case 0: return 160;
    case 1: return -110;
    case 2: return -380;
    default:
      // The bottom row: the popup stands above the button and points down at it.
      show(ArrowUp, false);
      show(ArrowDown, true);
      return -162;
  }
}

// The context's current_MusicSlot must already be the pressed button, because the two repaints at
// the end read their state from it.
void PopupManager::ShowPopup(int Pos, Vec2 offset) {
  const float x = GetX(Pos);
  const float y = GetY(Pos);
  if (Object* p = Popup.get()) p->transform().setLocalPosition({offset.x + x, offset.y + y, 0});
  playOn(Popup, "Appear");
  open_ = true;
  MuteAppearance();
  FocusAppearance();
}

// open_ falls before the clip starts, so presses during "Hide" no longer act. Calling this on a
// hidden popup is harmless: the clip plays only if something is shown.
void PopupManager::HidePopup() {
  open_ = false;
  if (IsShown()) playOn(Popup, "Hide");
}

MusicSlot* PopupManager::actedOn() const {
  // The popup's buttons belong to an open popup on a button in play: once "Hide" runs (after a
  // remove, say) or its button went idle, a press would reach a button that is no longer there.
  MusicSlot* m = SoundboardContext::of(object()).current_MusicSlot.get();
  return m && m->ImBeingPlayed && open_ ? m : nullptr;
}

void PopupManager::Mute_Unmute_Current() {
  MusicSlot* m = actedOn();
  if (!m) return;
  m->MuteUnMuteMe();
  FocusAppearance();
  MuteAppearance();
}

void PopupManager::Focus_UnFocus_Current() {
  MusicSlot* m = actedOn();
  if (!m) return;
  // Both pictures are repainted after either action, because both are derived from the mute flags
  // of the slots.
  m->FocusUnFocusMe();
  FocusAppearance();
  MuteAppearance();
}

void PopupManager::Remove_Current() {
  if (MusicSlot* m = actedOn()) m->DismissMe();
}

void PopupManager::MuteAppearance() {
  const MusicSlot* m = SoundboardContext::of(object()).current_MusicSlot.get();
  setEffect(MuteIcon, m && !m->IsMuted());
  // A mute that is on is shown lit, not as the plain button (which reads as switched off).
  show(MuteOn, m && m->IsMuted());
}

void PopupManager::FocusAppearance() {
  const SoundboardManager* board = soundboardManager.get();
  const MusicSlot* m = SoundboardContext::of(object()).current_MusicSlot.get();
  // A button playing alone counts as soloed, since Focused finds no other audible one; its solo
  // button is then lit and the effect is off.
  const bool focused = board && m && board->Focused(m);
  setEffect(FocusIcon, board && m && !focused);
  show(FocusOn, focused);
}

void PopupManager::describe(TypeBuilder<PopupManager>& b) {
  b.field("Popup", &PopupManager::Popup);
  b.field("MuteIcon", &PopupManager::MuteIcon);
  b.field("FocusIcon", &PopupManager::FocusIcon);
  b.field("RemoveIcon", &PopupManager::RemoveIcon);
  b.field("ArrowUp", &PopupManager::ArrowUp);
  b.field("ArrowDown", &PopupManager::ArrowDown);
  b.field("MuteOn", &PopupManager::MuteOn);
  b.field("FocusOn", &PopupManager::FocusOn);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("HidePopup", &PopupManager::HidePopup);
  b.op("Mute_Unmute_Current", &PopupManager::Mute_Unmute_Current);
  b.op("Focus_UnFocus_Current", &PopupManager::Focus_UnFocus_Current);
  b.op("Remove_Current", &PopupManager::Remove_Current);
}

}  // namespace vrinko::game

using vrinko::game::PopupManager;
VRINKO_COMPONENT(PopupManager)
