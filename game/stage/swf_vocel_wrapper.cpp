/*
 * Ties one slot look to its Vocel's events and to its clip's frame events. Enabling finds the
 * parts, registers the listeners and starts the idle routine, whose picks set the end frame that
 * onFrame stops at. Selection, occupation and reappearance switch between clip and static sprite.
 * Disabling drops the frame listener and the routine, while the slot listeners stay registered
 * until onDestroy.
 */
#include "game/stage/swf_vocel_wrapper.h"

#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/anim/vector_clip.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

// Fills only empty handles, so parts already bound are kept and the call can be repeated. meshRend
// comes last because it is looked up on the clip's own object.
void SwfVocelWrapper::findParts() {
  if (!vocel) vocel = object().getComponentInParent<Vocel>();
  if (!spriteRend) spriteRend = object().getComponent<SpriteRenderer>();
  if (!clip) clip = object().getComponentInChildren<VectorClipPlayer>(true);
  if (!clipController) clipController = object().getComponentInChildren<VectorClipController>(true);
  if (!meshRend)
    if (VectorClipPlayer* p = clip.get()) meshRend = p->object().getComponent<SpriteRenderer>();
}

void SwfVocelWrapper::awake() { findParts(); }

void SwfVocelWrapper::onEnable() {
  findParts();
  if (Vocel* v = vocel.get()) {
    // One registration per wrapper: a look enabled again at every cute/horror switch must not
    // react once more per switch.
    v->onSelected.removeOwner(this);
    v->onAppear.removeOwner(this);
    v->onOccupiedChanged.removeOwner(this);
    v->onSelected.add([this](bool s) { OnVocelSelected(s); }, this);
    v->onAppear.add([this] { OnVocelAppeared(); }, this);
    v->onOccupiedChanged.add([this](Vocel* p, bool o) { OnVocelOccupiedChanged(p, o); }, this);
  }
  // A zero frameListener_ means not subscribed. listenedClip_ remembers the player subscribed to,
  // so onDisable removes the listener from that one even if clip was rebound meanwhile.
  if (VectorClipPlayer* p = clip.get(); p && !frameListener_) {
    listenedClip_ = p;
    frameListener_ = p->frameChanged.add([this](int f) { onFrame(f); }, this);
  }
  if (!animationRanges.empty()) idleTimer_ = startRoutine(idleTimer());
}

void SwfVocelWrapper::onDisable() {
  if (VectorClipPlayer* p = listenedClip_.get()) p->frameChanged.remove(frameListener_);
  frameListener_ = 0;
  listenedClip_.reset();
  idleTimer_.stop();
}

void SwfVocelWrapper::onDestroy() {
  if (Vocel* v = vocel.get()) {
    v->onSelected.removeOwner(this);
    v->onAppear.removeOwner(this);
    v->onOccupiedChanged.removeOwner(this);
  }
}

Routine SwfVocelWrapper::idleTimer() {
  for (;;) {
    // The pause precedes the pick and is drawn anew each turn: with (1, 3) the first animation
    // waits one to three seconds after enabling.
    co_await wait::seconds(Random::range(delayRange.x, delayRange.y));
    // While an icon is in hand the idle animations rest, so that only the slot under the icon
    // changes.
    if (!StageContext::of(object()).IsDragging) PickIdleAnimation();
  }
}

void SwfVocelWrapper::PickIdleAnimation() {
  if (animationRanges.empty()) return;
  // A list without a second different range would never let the draw end: the previous range
  // is played again instead.
  bool another = false;
  for (const Vec2i& r : animationRanges)
    if (r != previousIdleAnimation) another = true;
  // With ranges (0, 20) and (30, 50) and previous (0, 20), the draw repeats until (30, 50) comes
  // up; with (0, 20) alone, pick stays (0, 20).
  Vec2i pick = previousIdleAnimation;
  if (another) {
    do {
      pick = animationRanges[static_cast<std::size_t>(Random::range(0, static_cast<int>(animationRanges.size())))];
    } while (pick == previousIdleAnimation);
  }
  currentIdleAnimation = pick;
  previousIdleAnimation = pick;
  // Cleared before the jump, so onFrame is already armed for the new end frame when the clip
  // starts.
  animationEnded = false;
  if (VectorClipController* cc = clipController.get()) cc->gotoAndPlay(pick.x);
}

// For range (30, 50) the first report of frame 50 stops the clip; the flag then ignores further
// reports until the next pick.
void SwfVocelWrapper::onFrame(int frame) {
  if (animationEnded || frame != currentIdleAnimation.y) return;
  animationEnded = true;
  if (VectorClipController* cc = clipController.get()) cc->stop();
}

void SwfVocelWrapper::setClipVisible(bool v) {
  if (VectorClipPlayer* p = clip.get()) p->setVisible(v);
  else if (SpriteRenderer* m = meshRend.get()) m->setEnabled(v);
}

void SwfVocelWrapper::OnVocelSelected(bool isSelected) {
  setClipVisible(!isSelected);
  if (SpriteRenderer* s = spriteRend.get()) s->setEnabled(isSelected);
}

// Passing false also undoes the hiding done when the slot became occupied.
void SwfVocelWrapper::OnVocelAppeared() {
  Tween::moveLocalY(object(), vocelAppearSettings);
  OnVocelSelected(false);
}

void SwfVocelWrapper::OnVocelOccupiedChanged(Vocel*, bool isOccupied) {
  // Freed: the slot's appear event that follows brings the clip back.
  if (!isOccupied) return;
  // Both faces go off here, whereas selection swaps one for the other.
  if (SpriteRenderer* s = spriteRend.get()) s->setEnabled(false);
  setClipVisible(false);
}

void SwfVocelWrapper::SetSelectedSprite(std::shared_ptr<Sprite> selectedSprite) {
  spriteRend = object().getComponent<SpriteRenderer>();
  if (SpriteRenderer* s = spriteRend.get()) {
    // Kept off until OnVocelSelected(true) shows it.
    s->setEnabled(false);
    s->sprite = std::move(selectedSprite);
  }
}

// meshRend and vocel are not registered; findParts fills them.
void SwfVocelWrapper::describe(TypeBuilder<SwfVocelWrapper>& b) {
  b.field("delayRange", &SwfVocelWrapper::delayRange);
  b.field("animationRanges", &SwfVocelWrapper::animationRanges);
  b.field("vocelAppearSettings", &SwfVocelWrapper::vocelAppearSettings);
  b.field("clip", &SwfVocelWrapper::clip);
  b.field("clipController", &SwfVocelWrapper::clipController);
  b.field("spriteRend", &SwfVocelWrapper::spriteRend);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("OnVocelSelected", &SwfVocelWrapper::OnVocelSelected);
  b.op("OnVocelAppeared", &SwfVocelWrapper::OnVocelAppeared);
  b.op("PickIdleAnimation", &SwfVocelWrapper::PickIdleAnimation);
}

}  // namespace vrinko::game

using vrinko::game::SwfVocelWrapper;
VRINKO_COMPONENT(SwfVocelWrapper)
