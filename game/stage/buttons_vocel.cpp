/*
 * Connects an overlay's buttons to the slot that index picks from the stage's list. Init has to
 * run first: it finds root and vocel, through which the other methods act, and registers the click
 * handlers. Until then SetActive changes nothing and activeSelf and GetIsMuted answer false. Mute
 * and focus requests are passed on to the slot.
 */
#include "game/stage/buttons_vocel.h"

#include "game/stage/beat_manager.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

namespace {
void selectionHaptic() {
  if (Haptics* h = Haptics::get()) h->selection();
}
}  // namespace

void ButtonsVocel::Init(std::function<void(ButtonsVocel*)> OnFocusClicked, std::function<void()> OnMuteClicked) {
  // With a parent, SetActive and activeSelf act on the parent object, so whatever sits beside this
  // component is shown and hidden with it.
  root = object().parent() ? object().parent() : &object();
  const auto i = static_cast<std::size_t>(index);
  const auto& vocels = StageContext::of(object()).vocels;
  // An index outside the list leaves the overlay without a slot: with 7 slots, 6 is the last valid
  // one and 7 or -1 gives an empty handle.
  vocel = (index >= 0 && i < vocels.size()) ? vocels[i] : Handle<Vocel>();
  if (Vocel* v = vocel.get()) v->MyCanvas = this;

  if (Button* b = b_Mute.get()) {
    b->onClick.add([this, OnMuteClicked] {
      selectionHaptic();
      // The slot is told before OnMuteClicked runs, so the callback comes after the request.
      if (Vocel* v = vocel.get()) v->MuteMe();
      if (OnMuteClicked) OnMuteClicked();
    }, this);
  }
  if (Button* b = b_OnlyMute.get()) {
    b->onClick.add([this, OnFocusClicked] {
      selectionHaptic();
      if (OnFocusClicked) OnFocusClicked(this);
    }, this);
  }
  if (Button* b = b_Close.get()) {
    b->onClick.add([this] {
      selectionHaptic();
      if (Vocel* v = vocel.get()) v->CloseCanvas();
    }, this);
  }
}

bool ButtonsVocel::activeSelf() const {
  const Object* r = root.get();
  return r && r->activeSelf();
}

void ButtonsVocel::SetActive(bool active) {
  if (Object* r = root.get()) r->setActive(active);
}

void ButtonsVocel::SetFocus(bool v, bool muteOnLoseFocus) {
  if (Vocel* s = vocel.get()) s->OnlyMe(v, muteOnLoseFocus);
}

Vocel* ButtonsVocel::GetVocel() const { return vocel.get(); }

bool ButtonsVocel::GetIsMuted() const {
  const Vocel* s = vocel.get();
  return s && s->GetIsMuted();
}

void ButtonsVocel::onEnable() {
  // The mode is read anew at each enabling.
  if (Object* o = Outline.get()) o->setActive(StageContext::of(object()).Horrormode);
}

void ButtonsVocel::describe(TypeBuilder<ButtonsVocel>& b) {
  b.field("index", &ButtonsVocel::index);
  b.field("b_Mute", &ButtonsVocel::b_Mute);
  b.field("b_OnlyMute", &ButtonsVocel::b_OnlyMute);
  b.field("b_Close", &ButtonsVocel::b_Close);
  b.field("Mute", &ButtonsVocel::Mute);
  b.field("OnlyMe", &ButtonsVocel::OnlyMe);
  b.field("Outline", &ButtonsVocel::Outline);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("SetActive", &ButtonsVocel::SetActive);
}

}  // namespace vrinko::game

using vrinko::game::ButtonsVocel;
VRINKO_COMPONENT(ButtonsVocel)
