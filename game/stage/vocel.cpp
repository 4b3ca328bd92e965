/*
 * Runs a stage slot through a cycle of free, occupied and free again. A drag marks the slot with
 * isTouching, Drop turns that mark into a placing, and Hrira creates the performer, greys its
 * icon, shows the waiting cue and hands it to the clock. Press opens the overlay or calls
 * DismissMe, which undoes Hrira's steps. ImOccupied and TempCharacter are the shared state: muting
 * needs both, while dismissal clears just ImOccupied. Listeners on the clock and on WorldPosition
 * are added with the slot as owner, and onDestroy removes them by that owner.
 */
#include "game/stage/vocel.h"

#include <algorithm>
#include <iterator>

#include "game/animation/ranom_state.h"
#include "game/stage/beat_manager.h"
#include "game/stage/buttons_vocel.h"
#include "game/stage/character.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/performer_poses.h"
#include "game/stage/stage_context.h"
#include "game/stage/swf_vocel_wrapper.h"
#include "game/stage/world_position.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/renderer.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

namespace {
constexpr Color kMutedRed{1, 0, 0, 1};
// Channels run from 0 to 1, so the 8-bit values are divided by 255: green is about 0.922 and blue
// about 0.016.
constexpr Color kSoloYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

// Takes a pointer to the pattern's member function, so the check for an absent Haptics service is
// made in one place; without the service the call does nothing.
void haptic(void (Haptics::*pattern)()) {
  if (Haptics* h = Haptics::get()) (h->*pattern)();
}
}  // namespace

StageContext& Vocel::stage() const { return StageContext::of(object()); }

void Vocel::awake() {
  if (BeatManager* bm = stage().beatManager.get()) {
    // The second argument names the owner. The lambda holds a raw this, so onDestroy has to remove
    // it by that owner before the slot is gone.
    bm->onHorror.add([this] { SetHorrorMode(true); }, this);
    bm->onCute.add([this] { SetHorrorMode(false); }, this);
  }
  animator = object().getComponent<Animator>();
  audioSources.clear();
  for (AudioPlayer* p : object().getComponentsInParent<AudioPlayer>()) audioSources.emplace_back(p);
  std::vector<SwfVocelWrapper*> wrappers = object().getComponentsInChildren<SwfVocelWrapper>(true);
  if (!wrappers.empty()) {
    isSwfVocel = true;
    swfWrapperCute = wrappers[0];
    if (wrappers.size() >= 2) swfWrapperHorror = wrappers[1];
    // A wrong count is logged and the slot carries on: with one wrapper the horror handle stays
    // empty, and with three the third is ignored.
    if (wrappers.size() != 2)
      Log::error(str("Vocel '", object().name(), "': a vector-drawn slot needs two wrappers (cute, horror), found ",
                     wrappers.size()));
    chooseWrapper(false);
  } else {
    spriteRenderer = object().getComponent<SpriteRenderer>();
  }
}

void Vocel::chooseWrapper(bool isHorrorMode) {
  // A slot drawn by its animator keeps the renderer found in awake. For a vector-drawn one a
  // missing wrapper leaves spriteRenderer empty, so users of it check for null.
  if (!isSwfVocel) return;
  SwfVocelWrapper* w = (isHorrorMode ? swfWrapperHorror : swfWrapperCute).get();
  spriteRenderer = w ? w->object().getComponentInChildren<SpriteRenderer>(true) : nullptr;
}

void Vocel::start() {
  ImOccupied = false;
  // The slot's other pictures (its shine, its horror look) are rasterised now in the background,
  // so the frame that first shows one finds it ready.
  if (Renderer* renderer = world().services().get<Renderer>())
    for (const PerformerPose& pose : performerPoses(nullptr, animator.get()))
      renderer->prepare(*pose.shownOn, *pose.sprite, picturesKeeper_);
  // WorldPosition enters the stage context in its own awake, which a subscription made from this
  // class's awake could run ahead of.
  if (WorldPosition* wp = stage().worldPosition.get()) wp->onFocusButtonReset.add([this] { UnMuteAll(); }, this);
  // The waiting cue is made once, hidden, and its picture rasterised ahead, so a drop's frame
  // finds it ready.
  if (waitingCue && !shownWaitingCue) {
    if (Object* cue = world().instantiate(*waitingCue, object().parent())) {
      // The one cue object is kept and reused for later performers; showWaitingCue and
      // hideWaitingCue just switch it on and off.
      shownWaitingCue = cue;
      cue->setActive(false);
      if (Renderer* renderer = world().services().get<Renderer>())
        for (SpriteRenderer* sr : cue->getComponentsInChildren<SpriteRenderer>(true))
          if (sr->sprite) renderer->prepare(*sr, *sr->sprite, picturesKeeper_);
    }
  }
}

void Vocel::update() {
  const bool dragging = stage().IsDragging;
  // Acts only when the drag state flips. Calling restIdle(false) every frame would re-enter the
  // plain idle each time, and its random wait would start over without end.
  if (dragging != idleResting_) restIdle(dragging);
}

void Vocel::restIdle(bool rest) {
  // Recorded before the early returns, so a slot without an animator or controller does not try
  // again on the next frame.
  idleResting_ = rest;
  Animator* a = animator.get();
  if (!a || !a->controller) return;
  for (int layer = 0; layer < static_cast<int>(a->controller->layers.size()); ++layer)
    for (const AnimatorState& st : a->controller->layers[static_cast<std::size_t>(layer)].states)
      for (StateBehaviour* b : a->behavioursOf(st.name, layer))
        if (auto* random = dynamic_cast<RanomState*>(b)) random->SetActive(!rest);
  // The random behaviours are switched above even for these slots, so they are in the right state
  // later, but the current picture is left alone: a touched slot keeps its highlight.
  if (ImOccupied || isTouching || isSwfVocel) return;
  // The slot's own states (idle, highlight, appearing) stay; any other is an idle variation a
  // random jump started, cut back to the plain idle when an icon is picked up. When the icon is
  // let go, the plain idle is entered again so that its random wait starts afresh.
  static constexpr const char* kOwnStates[] = {"Idle",   "Idle_Horror", "Selected",      "Selected_Horror",
                                               "Appear", "Appear2",     "Appear2_Horror"};
  const std::string current = a->currentStateName();
  const bool own = std::find(std::begin(kOwnStates), std::end(kOwnStates), current) != std::end(kOwnStates);
  // When rest begins, a state outside the list is cut to idle while "Selected" or "Appear" plays
  // on. When rest ends, only the plain idle is re-entered, so "Appear" is again left to finish.
  if (rest ? !own : (current == "Idle" || current == "Idle_Horror")) PlayIdleAnimation();
}

void Vocel::onDisable() {
  // Drops every subscriber, whoever added it, so one that still needs these events after the slot
  // is enabled again has to subscribe again.
  onSelected.removeAllListeners();
  onAppear.removeAllListeners();
  onAnimationPlayed.removeAllListeners();
  onOccupiedChanged.removeAllListeners();
}

void Vocel::onDestroy() {
  StageContext& st = stage();
  if (BeatManager* bm = st.beatManager.get()) {
    bm->onHorror.removeOwner(this);
    bm->onCute.removeOwner(this);
  }
  if (WorldPosition* wp = st.worldPosition.get()) wp->onFocusButtonReset.removeOwner(this);
}

// --- pictures ---

void Vocel::playState(const std::string& state) {
  // Raises no event. Callers announce the state themselves under its plain name, so listeners
  // receive "Idle" even when "Idle_Horror" is what plays.
  if (Animator* a = animator.get()) a->play(state, -1, 0.0f);
}

void Vocel::Play(std::string animation, int layerIndex, float normalizedTime) {
  if (!isSwfVocel)
    if (Animator* a = animator.get()) a->play(animation, layerIndex, normalizedTime);
  // A substring match, so "Appear2" and "Appear2_Horror" raise onAppear too. Both events are
  // raised for a vector-drawn slot as well, although its animator is skipped.
  if (animation.find("Appear") != std::string::npos) onAppear.invoke();
  onAnimationPlayed.invoke(animation);
}

void Vocel::PlayIdleAnimation() {
  if (isSwfVocel) return;
  playState(horrorMode ? "Idle_Horror" : "Idle");
  onAnimationPlayed.invoke("Idle");
}

void Vocel::SetHorrorMode(bool h) {
  // Set before the idle is played, because PlayIdleAnimation picks the state name from horrorMode.
  horrorMode = h;
  chooseWrapper(h);
  PlayIdleAnimation();
}

void Vocel::SetMyOrder(int order) {
  // Remembered as well as applied, since Hrira passes it to a performer placed later.
  myOrder = order;
  if (!spriteRenderer) spriteRenderer = object().getComponent<SpriteRenderer>();
  if (SpriteRenderer* s = spriteRenderer.get()) s->sortingOrder = order;
}

void Vocel::Highlight_Me() {
  if (!stage().IsDragging) return;
  // Raised ahead of the vector-drawn check, so such a slot can still show its highlight through
  // listeners.
  onSelected.invoke(true);
  if (isSwfVocel) return;
  playState(horrorMode ? "Selected_Horror" : "Selected");
  onAnimationPlayed.invoke("Selected");
}

void Vocel::Un_Highlight_Me() {
  if (!stage().IsDragging) return;
  onSelected.invoke(false);
  PlayIdleAnimation();
}

// --- pointer ---

void Vocel::DragEnter() {
  if (isTouching || ImOccupied) return;
  Highlight_Me();
  // This mark is what Drop requires. It is set only for a free slot, so a drag entering an
  // occupied one leaves nothing for Drop to act on.
  isTouching = true;
}

void Vocel::DragExit() {
  if (!isTouching) return;
  Un_Highlight_Me();
  isTouching = false;
}

void Vocel::Drop(const IconDrag& drag) {
  // A drop counts only on a slot the drag came over while it was free.
  if (!isTouching) return;
  isTouching = false;
  // Checked again because Hrira can also fill the slot without a drag, between the icon's entry
  // and its drop.
  if (!ImOccupied) ChangeCharacter(drag.performer, drag.icon.get());
}

void Vocel::onColliderDrop(const PointerEventData& e) {
  if (const IconDrag* drag = e.payloadAs<IconDrag>()) Drop(*drag);
  else isTouching = false;  // something else was dragged here: nothing to place
}

bool Vocel::IsPointerOverUIElement() const { return EventSystem::pointerOverUI(); }

bool Vocel::overlayShown() const {
  ButtonsVocel* c = MyCanvas.get();
  return c && c->activeSelf();
}

void Vocel::Tap() {
  if (IsPointerOverUIElement()) {
    Log::info("Click on UI element - blocking interaction with 2D object.");
    return;
  }
  Press();
}

void Vocel::Press() {
  if (!ImOccupied || !IsClickable) return;
  if (overlayShown()) {
    haptic(&Haptics::mediumImpact);
    DismissMe();
    StageContext& st = stage();
    // The count is lowered here and not in DismissMe, so code that calls DismissMe directly has to
    // keep ActiveCount right itself.
    st.ActiveCount -= 1;
    st.UpdateCount();
    return;
  }
  haptic(&Haptics::selection);
  if (WorldPosition* wp = stage().worldPosition.get()) wp->Target = object().parent();
  if (ButtonsVocel* c = MyCanvas.get()) c->SetActive(true);
  // WorldPosition moves the overlays together to one Target, so another overlay left open would
  // lie on top of this one.
  CloseAllOtherCanvas();
}

// --- placing and dismissing ---

void Vocel::ChangeCharacter(std::shared_ptr<ObjectTemplate> performer, DargDropUI* icon) {
  haptic(&Haptics::mediumImpact);
  if (performer) Hrira(std::move(performer), icon);
}

void Vocel::Hrira(std::shared_ptr<ObjectTemplate> performerTemplate, DargDropUI* icon) {
  if (!performerTemplate) return;
  StageContext& st = stage();
  // Set together with TempCharacter before _UnMute further down, which returns early unless both
  // are there.
  ImOccupied = true;
  if (icon) _buttonCharacter = icon;  // known to those told the slot is taken
  if (SpriteRenderer* s = spriteRenderer.get()) s->setEnabled(false);

  Object* performer = world().instantiate(*performerTemplate, object().parent());
  Character* c = performer ? performer->getComponent<Character>() : nullptr;
  // The Character may sit on the performer's root or below it; the root is tried first. If neither
  // has one, the slot is still occupied but TempCharacter is empty.
  if (performer && !c) c = performer->getComponentInChildren<Character>(true);
  TempCharacter = c;
  // Listeners run while the performer may still be inactive; it is switched on just after they
  // have been told.
  onOccupiedChanged.invoke(this, true);
  if (performer && !performer->activeSelf()) performer->setActive(true);
  if (c) c->SetOrder(myOrder);

  if (icon) {
    // The icon cannot be dragged while its performer is on stage.
    if (Image* img = icon->activeSprite.get()) img->sprite = icon->Disaled_Icon;
    if (CanvasGroup* g = icon->canvasGroup.get()) g->blocksRaycasts = false;
    // Kept so that DismissMe can give the icon its normal picture back.
    _activeSprite = icon->Enabled_Icon;
  }
  // What was in hand has been placed.
  if (st.CurrentCharacter == performerTemplate) st.CurrentCharacter.reset();
  _UnMute();

  WorldPosition* wp = st.worldPosition.get();
  // Placing a performer ends a solo. With false the reset event is not raised, so the other slots
  // are not unmuted by it.
  if (wp && wp->IsSomeVocelFocused()) wp->ResetFocusedButton(false);
  // The first performer of an empty stage starts the clock; so does one placed while the clock
  // is at rest with the previous performer still walking off, since "Inactive" raises no
  // boundary that would ever start it.
  BeatManager* bm = st.beatManager.get();
  const bool clockAtRest = bm && !bm->IsLoopRunning();
  if ((ImTheFirstOne() || clockAtRest) && object().activeInHierarchy()) {
    if (wp) wp->UpdateMutedCharacters();
    startRoutine(delayedStart());
  }
  // The cue's onPlay listener is attached before the performer joins the waiting list, so its
  // first loop cannot slip by unheard.
  showWaitingCue(c);
  if (bm) bm->AddtoWaitingList(c);
}

void Vocel::showWaitingCue(Character* performer) {
  hideWaitingCue();
  Object* cue = shownWaitingCue.get();
  // Without a Character there is no onPlay to end the wait, so the cue stays hidden.
  if (!cue || !performer) return;
  cue->setActive(true);
  // Handles are captured because the slot or the performer may be gone when the listener runs.
  // Comparing singer with TempCharacter keeps an earlier performer's loop from hiding the cue of
  // its successor.
  Handle<Vocel> self(this);
  Handle<Character> singer(performer);
  performer->onPlay.add(
      [self, singer](const std::string& animation) {
        // The first loop told at a boundary starts the voice: the wait is over.
        if (animation != "Idle" && self && self->TempCharacter == singer) self->hideWaitingCue();
      },
      this);
}

void Vocel::hideWaitingCue() {
  if (Object* cue = shownWaitingCue.get()) cue->setActive(false);
}

Routine Vocel::delayedStart() {
  Handle<BeatManager> clock = stage().beatManager;
  // Taken before the wait, so the start request carries the ticket of the moment of placing, not
  // of one second later. The clock is then looked up afresh, as it may have gone meanwhile.
  const std::uint32_t ticket = clock ? clock->StartTicket() : 0;
  co_await wait::seconds(1.0);
  if (BeatManager* bm = clock.get()) bm->StartLoopWithTicket(ticket);
}

void Vocel::Delay() {
  if (object().activeInHierarchy()) startRoutine(delayedStart());
}

void Vocel::DismissMe() {
  hideWaitingCue();
  if (Character* c = TempCharacter.get()) {
    c->Play("Idle");
    c->MoveDown();
  }
  if (ButtonsVocel* canvas = MyCanvas.get()) canvas->SetActive(false);
  if (SpriteRenderer* s = spriteRenderer.get()) s->setEnabled(true);

  StageContext& st = stage();
  WorldPosition* wp = st.worldPosition.get();
  // Read before any focus is reset below, so both branches judge the solo as it stood when the
  // dismissal began.
  const bool someFocused = wp && wp->IsSomeVocelFocused();
  // If the other slots are muted with no solo on, dismissing this performer would leave silence,
  // so they are unmuted. If this slot holds the solo, the reset event does the unmuting instead.
  if (ImTheOnlyOneSinging() && !someFocused) {
    UnMuteAll();
  } else if (wp && wp->IsVocelFocused(this)) {
    wp->ResetFocusedButton(true);
  }

  onAppear.invoke();
  if (!isSwfVocel) {
    playState(horrorMode ? "Appear2_Horror" : "Appear");
    onAnimationPlayed.invoke("Appear");
  }

  // Reverses what Hrira did to the icon: the saved picture returns with a blink, and raycasts
  // reach it again so that it can be dragged.
  if (DargDropUI* icon = _buttonCharacter.get()) {
    if (Image* img = icon->activeSprite.get()) {
      if (Animator* blink = img->object().getComponent<Animator>()) blink->play("Blink", -1, 0.0f);
      img->sprite = _activeSprite;
    }
    if (CanvasGroup* g = icon->canvasGroup.get()) g->blocksRaycasts = true;
  }

  if (ImTheLast())
    if (BeatManager* bm = st.beatManager.get()) bm->Stop();
  // Cleared before the event, so listeners see a free slot, and before UpdateMutedCharacters,
  // which would otherwise count this slot among the audible ones.
  ImOccupied = false;
  onOccupiedChanged.invoke(this, false);
  // TempCharacter is not cleared here, so voicePlayers can still reach players that belong to the
  // leaving performer alone.
  StopAudio();
  if (wp) wp->UpdateMutedCharacters();
}

// --- stage queries ---

bool Vocel::ImTheFirstOne() const {
  for (const auto& h : stage().vocels) {
    const Vocel* v = h.get();
    // A dismissed performer still counts while TempCharacter refers to it. ImTheLast differs: it
    // passes over performers marked dead.
    if (v && v != this && v->TempCharacter) return false;
  }
  return true;
}

bool Vocel::ImTheLast() const {
  for (const auto& h : stage().vocels) {
    const Vocel* v = h.get();
    if (v && v != this && v->TempCharacter && !v->TempCharacter->dead) return false;
  }
  return true;
}

bool Vocel::ImTheOnlyOneSinging() const {
  for (const auto& h : stage().vocels) {
    const Vocel* v = h.get();
    if (!v || v == this || v->audioSources.empty()) continue;
    const AudioPlayer* first = v->audioSources.front().get();
    // Judged by the mute flag of the slot's first player, not by whether it is playing; slots
    // without players are passed over.
    if (first && !first->mute) {
      Log::info("You are not the only one singing " + v->object().name());
      return false;
    }
  }
  Log::info("You are the only one singing");
  return true;
}

// --- mute and solo ---

bool Vocel::GetIsMuted() const {
  // The first player stands for the rest, because SetAudioMute gives them all the same value. A
  // slot without players reports not muted.
  const AudioPlayer* first = audioSources.empty() ? nullptr : audioSources.front().get();
  return first && first->mute;
}

std::vector<AudioPlayer*> Vocel::voicePlayers() const {
  // Slot players come first, then those of the performer not yet listed: {A, B} and {B, C} give A,
  // B, C. Empty handles are left out.
  std::vector<AudioPlayer*> out;
  for (const auto& h : audioSources)
    if (AudioPlayer* p = h.get()) out.push_back(p);
  // The performer may sound through players of its own besides the ones it shares with the slot
  // (a vector-drawn one sings its second loop on a player it adds to itself): the slot's mute,
  // solo and dismissal reach every voice the player hears from this slot.
  if (const Character* c = TempCharacter.get())
    for (const auto& h : c->audioSources)
      if (AudioPlayer* p = h.get(); p && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  return out;
}

void Vocel::SetAudioMute(bool v) {
  for (AudioPlayer* p : voicePlayers()) p->setMute(v);
}

void Vocel::_Mute() {
  Character* c = TempCharacter.get();
  // A free slot is skipped, so callers can run over the whole row without checking occupancy.
  if (!ImOccupied || !c) return;
  c->Mute(true);
  SetAudioMute(true);
  if (ButtonsVocel* canvas = MyCanvas.get())
    if (Image* img = canvas->Mute.get()) img->color = kMutedRed;
}

void Vocel::_UnMute() {
  Character* c = TempCharacter.get();
  if (!ImOccupied || !c) return;
  c->Mute(false);
  SetAudioMute(false);
  if (ButtonsVocel* canvas = MyCanvas.get())
    if (Image* img = canvas->Mute.get()) img->color = Color::white();
}

void Vocel::MuteMe() {
  if (GetIsMuted()) _UnMute(); else _Mute();
}

void Vocel::OnlyMe(bool isFocused, bool muteOnLoseFocus) {
  Image* img = nullptr;
  if (ButtonsVocel* canvas = MyCanvas.get()) img = canvas->OnlyMe.get();
  if (isFocused) {
    if (img) img->color = kSoloYellow;
    _UnMute();
  } else {
    if (img) img->color = Color::white();
    // Losing the solo mutes only on request; with false just the button's tint changes and the
    // sound stays as it was.
    if (muteOnLoseFocus) _Mute();
  }
}

void Vocel::UnMuteAll() {
  // Leaves out the calling slot. When the focus reset reaches three slots, each one unmutes the
  // other two, so together they cover the row.
  for (const auto& h : stage().vocels)
    if (Vocel* v = h.get(); v && v != this) v->_UnMute();
}

void Vocel::CloseCanvas() {
  if (ButtonsVocel* c = MyCanvas.get()) c->SetActive(false);
}

void Vocel::CloseAllOtherCanvas() {
  for (const auto& h : stage().vocels)
    if (Vocel* v = h.get(); v && v != this) v->CloseCanvas();
}

void Vocel::StopAudio() {
  for (AudioPlayer* p : voicePlayers()) p->stop();
}

void Vocel::describe(TypeBuilder<Vocel>& b) {
  b.field("spriteRenderer", &Vocel::spriteRenderer);
  b.field("horrorMode", &Vocel::horrorMode);
  b.field("waitingCue", &Vocel::waitingCue);
  b.field("IsClickable", &Vocel::IsClickable);
  b.field("onSelected", &Vocel::onSelected);
  b.field("onOccupiedChanged", &Vocel::onOccupiedChanged);
  b.field("onAppear", &Vocel::onAppear);
  b.field("onAnimationPlayed", &Vocel::onAnimationPlayed);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Delay", &Vocel::Delay);
  b.op("DismissMe", &Vocel::DismissMe);
  // A member pointer carries no default arguments, so the one-argument playNamed is bound in place
  // of Play.
  b.op("Play", &Vocel::playNamed);
  b.op("SetMyOrder", &Vocel::SetMyOrder);
  b.op("SetHorrorMode", &Vocel::SetHorrorMode);
  b.op("PlayIdleAnimation", &Vocel::PlayIdleAnimation);
  b.op("Highlight_Me", &Vocel::Highlight_Me);
  b.op("Un_Highlight_Me", &Vocel::Un_Highlight_Me);
  b.op("MuteMe", &Vocel::MuteMe);
  b.op("_Mute", &Vocel::_Mute);
  b.op("_UnMute", &Vocel::_UnMute);
  b.op("UnMuteAll", &Vocel::UnMuteAll);
  b.op("CloseCanvas", &Vocel::CloseCanvas);
  b.op("CloseAllOtherCanvas", &Vocel::CloseAllOtherCanvas);
  b.op("StopAudio", &Vocel::StopAudio);
}

}  // namespace vrinko::game

using vrinko::game::Vocel;
VRINKO_COMPONENT(Vocel)
