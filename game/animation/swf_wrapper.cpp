/*
 * Ties a performer's sounds to the frames of its vector clip. awake gathers the clip, its
 * controller and the performer, and onEnable subscribes onFrame to the clip's frame changes. Play
 * and PlayLoop just move the playhead; the sounds, onPlayingLoop and the frame events come from
 * onFrame when the matching frame is reached. Muting and drawing order arrive as events of the
 * performer and reach both the clip and the mute picture.
 */
#include "game/animation/swf_wrapper.h"

#include <algorithm>

#include "game/animation/performer_voice.h"
#include "vrinko/anim/vector_clip.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko {
template <>
struct EnumNames<game::SwfWrapper::Loop> {
  // parseLoop scans this table, so a new loop can be played by name once it has a row here.
  static constexpr std::pair<game::SwfWrapper::Loop, const char*> values[] = {
      {game::SwfWrapper::Loop::Idle, "Idle"},
      {game::SwfWrapper::Loop::Loop1, "Loop1"},
      {game::SwfWrapper::Loop::Loop2, "Loop2"},
  };
};
}  // namespace vrinko

namespace vrinko::game {

void SwfWrapper::FrameEvent::describe(RecordBuilder<FrameEvent>& b) {
  b.field("index", &FrameEvent::index);
  b.field("eventToExecute", &FrameEvent::eventToExecute);
}

// The match is exact and case-sensitive; on failure out keeps its value.
bool SwfWrapper::parseLoop(const std::string& name, Loop& out) {
  for (const auto& [value, text] : EnumNames<Loop>::values) {
    if (name == text) {
      out = value;
      return true;
    }
  }
  return false;
}

void SwfWrapper::awake() {
  if (!clip) clip = object().getComponentInChildren<VectorClipPlayer>(true);
  if (!clipController) clipController = object().getComponentInChildren<VectorClipController>(true);
  PerformerVoice* performer = object().getComponent<PerformerVoice>();
  // PerformerVoice is no Component, so the handle keeps the performer's component side and voice()
  // casts it back, giving null once the performer is gone.
  character = dynamic_cast<Component*>(performer);
  // The performer takes the vector path for muting, drawing order and fading exits.
  if (performer) performer->SetVectorClip(clip.get());
  if (VectorClipController* cc = clipController.get()) cc->autoPlay = false;
  currentLoop = Loop::Idle;
  if (!muteSprite) {
    const auto& kids = object().children();
    if (kids.size() >= 2) muteSprite = kids[1]->getComponent<VectorClipPlayer>();
  }
  if (performer) {
    performer->MutedChanged().add([this](bool m) { SetMute(m); }, this);
    performer->SortingOrderChanged().add(
        [this](int order) {
          if (VectorClipPlayer* m = muteSprite.get()) m->setSortingOrder(order);
          if (VectorClipPlayer* p = clip.get()) p->setSortingOrder(order);
        },
        this);
  }
}

PerformerVoice* SwfWrapper::voice() const { return dynamic_cast<PerformerVoice*>(character.get()); }

void SwfWrapper::onEnable() {
  VectorClipPlayer* p = clip.get();
  // A non-zero id means the listener is already in place; a second one would start the sounds
  // twice.
  if (!p || frameListener_) return;
  listenedClip_ = p;
  frameListener_ = p->frameChanged.add([this](int f) { onFrame(f); }, this);
}

void SwfWrapper::onDisable() {
  // clip can be reassigned while this is enabled, so the listener is taken off the clip it was
  // added to.
  if (VectorClipPlayer* p = listenedClip_.get()) p->frameChanged.remove(frameListener_);
  frameListener_ = 0;
  listenedClip_.reset();
}

void SwfWrapper::start() {
  // A performer placed in the very frame of a boundary is already singing when it starts.
  if (!isPlaying)
    if (VectorClipController* cc = clipController.get()) cc->gotoAndStop(idleFrame);
  const int end = GetEndFrame();
  Log::info(str(end, ", repeatedLoop: ", repeatedLoop ? "True" : "False"));
}

void SwfWrapper::onDestroy() {
  onPlayingLoop.removeAllListeners();
  // The performer's events hold lambdas that capture this, so they must be removed before the
  // component goes.
  if (PerformerVoice* c = voice()) {
    c->MutedChanged().removeOwner(this);
    c->SortingOrderChanged().removeOwner(this);
  }
}

int SwfWrapper::GetEndFrame() {
  const int count = clip ? clip->frameCount() : 0;
  // With secondLoopFrame 96 the end is 192: a clip of 193 frames reaches it and plays both loops,
  // while one of 192 frames ends at 96 and repeats loop 1. A missing clip counts as the short
  // case.
  if (count - 1 < 2 * secondLoopFrame) {
    repeatedLoop = true;
    return secondLoopFrame;
  }
  repeatedLoop = false;
  return std::min(2 * secondLoopFrame, count - 1);
}

void SwfWrapper::Play(std::string animation) {
  // Raised before the playhead moves, because onFrame drops frames while it is false.
  isPlaying = true;
  Loop loop = Loop::Idle;
  if (!parseLoop(animation, loop)) {
    Log::error(str("SwfWrapper on '", object().name(), "': no loop named \"", animation, "\""));
    return;
  }
  PlayLoop(loop);
}

void SwfWrapper::PlayLoop(Loop loop) {
  // currentLoop holds the last request, not the playhead: asking for Loop1 again does nothing even
  // when the clip has run on into loop 2.
  if (loop == currentLoop) return;
  currentLoop = loop;
  VectorClipController* cc = clipController.get();
  if (!cc) return;
  if (loop == Loop::Loop2) cc->gotoAndPlay(secondLoopFrame);
  else if (loop == Loop::Loop1) cc->gotoAndPlay(firstLoopFrame);
}

void SwfWrapper::onFrame(int frame) {
  PerformerVoice* c = voice();
  if (!c || !isPlaying) return;
  // A listener may destroy this component, so the handle is tested before members are used again.
  Handle<SwfWrapper> self(this);
  const int end = GetEndFrame();
  bool jumped = false;
  if (frame == firstLoopFrame) {
    c->PlaySound1(false, 0);
    Log::info(object().name() + ": Playing Loop 1");
    onPlayingLoop.invoke(Loop::Loop1);
  } else if (frame == secondLoopFrame && frame != end) {
    Log::info(object().name() + ": Playing Loop 2");
    c->PlaySound2(false, 0);
    onPlayingLoop.invoke(Loop::Loop2);
  } else if (frame == end) {
    Log::info(object().name() + ": Restarting...");
    // The jump's own notification starts loop 1 and raises that frame's events.
    if (VectorClipPlayer* p = clip.get()) p->setCurrentFrame(firstLoopFrame);
    // By now setCurrentFrame has re-entered onFrame for firstLoopFrame; going on here would raise
    // that frame's events a second time.
    jumped = true;
  }
  if (!self || jumped) return;
  VectorClipPlayer* p = clip.get();
  if (!p) return;
  const int now = p->currentFrame();
  for (const FrameEvent& e : frameEvents)
    if (e.index == now) e.eventToExecute.invoke();
}

void SwfWrapper::SetMute(bool mute) {
  // The clip is hidden without deactivating its object, while the mute picture is switched as a
  // whole object and shown at idleFrame.
  if (VectorClipPlayer* p = clip.get()) p->setVisible(!mute);
  if (VectorClipPlayer* m = muteSprite.get()) {
    m->object().setActive(mute);
    if (mute) m->setCurrentFrame(idleFrame);
  }
}

void SwfWrapper::SetMutedGo(VectorClipPlayer* muted) { muteSprite = muted; }

void SwfWrapper::describe(TypeBuilder<SwfWrapper>& b) {
  b.field("firstLoopFrame", &SwfWrapper::firstLoopFrame);
  b.field("secondLoopFrame", &SwfWrapper::secondLoopFrame);
  b.field("idleFrame", &SwfWrapper::idleFrame);
  b.field("repeatedLoop", &SwfWrapper::repeatedLoop);
  b.field("currentLoop", &SwfWrapper::currentLoop);
  b.field("muteSprite", &SwfWrapper::muteSprite);
  b.field("frameEvents", &SwfWrapper::frameEvents);
  b.field("clip", &SwfWrapper::clip);
  b.field("clipController", &SwfWrapper::clipController);
  b.field("onPlayingLoop", &SwfWrapper::onPlayingLoop);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Play", &SwfWrapper::Play);
  b.op("SetMute", &SwfWrapper::SetMute);
  b.op("SetFirstLoopFrame", &SwfWrapper::SetFirstLoopFrame);
  b.op("SetSecondLoopFrame", &SwfWrapper::SetSecondLoopFrame);
}

}  // namespace vrinko::game

using vrinko::game::SwfWrapper;
VRINKO_COMPONENT(SwfWrapper)
