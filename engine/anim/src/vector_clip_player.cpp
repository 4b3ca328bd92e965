/*
 * Shows vector clips through an object's sprite renderer and plays them in time. The player holds
 * the current frame and look, pushes them to the renderer and tells frameChanged listeners; the
 * controller steps the player from advance(), computing each frame's time from an anchor so that
 * rounding does not add up. Listeners may change the frame, stop playback or destroy the
 * components, so state is set before they run and checked again afterwards. The controller is
 * registered with the AnimationSystem while enabled.
 */
#include <algorithm>
#include <cmath>

#include "animation_system.h"
#include "vrinko/core/property_binding.h"
#include "vrinko/anim/vector_clip.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {

namespace {

// Nested deliveries beyond this depth wait their turn instead of growing the stack.
constexpr int kMaxNesting = 32;
constexpr std::size_t kMaxDeferred = 100000;

// The player draws through the sprite renderer of its object, reached by its animatable
// properties so that this file needs no renderer header.
constexpr const char* kRenderer = "SpriteRenderer";

// Returns null when the property has no binder or the binder finds nothing on the object. Callers
// then just keep their own value, which pushAll() sends on the next enable.
void* rendererProperty(Object& o, const char* property, const PropertyBinder** binder) {
  *binder = PropertyBinders::instance().find(kRenderer, property);
  return *binder ? (*binder)->find(o) : nullptr;
}

}  // namespace

// --------------------------------------------------------------------- player

void VectorClipPlayer::describe(TypeBuilder<VectorClipPlayer>& b) {
  // Properties go through the setters, so an animated value reaches the renderer as well as the
  // player.
  b.property<std::shared_ptr<VectorClip>>("clip", [](VectorClipPlayer& p, const std::shared_ptr<VectorClip>& c) { p.setClip(c); });
  b.property<int>("currentFrame", [](VectorClipPlayer& p, const int& f) { p.setCurrentFrame(f); },
                  [](const VectorClipPlayer& p) { return p.currentFrame(); });
  b.property<int>("sortingOrder", [](VectorClipPlayer& p, const int& o) { p.setSortingOrder(o); },
                  [](const VectorClipPlayer& p) { return p.sortingOrder(); });
  b.property<Color>("color", [](VectorClipPlayer& p, const Color& c) { p.setColor(c); },
                    [](const VectorClipPlayer& p) { return p.color(); });
  b.property<bool>("visible", [](VectorClipPlayer& p, const bool& v) { p.setVisible(v); },
                   [](const VectorClipPlayer& p) { return p.visible(); });
}

void VectorClipPlayer::setClip(std::shared_ptr<VectorClip> c) {
  clip_ = std::move(c);
  // The frame index carries over to the new clip, limited to its length. The inner max keeps the
  // upper bound at 0 for an empty clip, as clamp needs low <= high. Listeners are not told.
  frame_ = std::clamp(frame_, 0, std::max(0, frameCount() - 1));
  pushSprite();
}

void VectorClipPlayer::setCurrentFrame(int frame) {
  frame_ = std::clamp(frame, 0, std::max(0, frameCount() - 1));
  pushSprite();
  // Listeners are told even when the frame is the same as before.
  deliver(frame_);
}

void VectorClipPlayer::deliver(int frame) {
  if (depth_ >= kMaxNesting) {
    // The list is emptied only when the outermost delivery ends, so this bounds one whole burst of
    // nested changes.
    if (deferred_.size() >= kMaxDeferred) {
      Log::error(str("VectorClipPlayer on '", object().name(), "': frame listeners keep changing the frame; dropped"));
      return;
    }
    deferred_.push_back(frame);
    return;
  }
  ++depth_;
  frameChanged.invoke(frame);
  if (depth_ == 1) {
    // Goes by index and reads size() each time, because a listener called here may append to
    // deferred_; those entries are delivered in the same loop.
    for (std::size_t i = 0; i < deferred_.size(); ++i) frameChanged.invoke(deferred_[i]);
    deferred_.clear();
  }
  --depth_;
}

void VectorClipPlayer::pushSprite() {
  const PropertyBinder* b = nullptr;
  if (void* r = rendererProperty(object(), "sprite", &b)) {
    static const std::shared_ptr<void> none;
    // With no frames a null sprite is set, which clears the previous drawing.
    b->setAsset(r, frameCount() > 0 ? clip_->frames[static_cast<std::size_t>(frame_)] : none);
  }
}

void VectorClipPlayer::pushAll() {
  pushSprite();
  setSortingOrder(sortingOrder_);
  setColor(color_);
  setVisible(visible_);
}

void VectorClipPlayer::setSortingOrder(int order) {
  sortingOrder_ = order;
  const PropertyBinder* b = nullptr;
  if (void* r = rendererProperty(object(), "sortingOrder", &b)) {
    // Numeric properties are passed to a binder as four floats, whatever their type; unused ones
    // are 0.
    const float v[4] = {static_cast<float>(order), 0, 0, 0};
    b->set(r, v);
  }
}

void VectorClipPlayer::setColor(Color c) {
  color_ = c;
  const PropertyBinder* b = nullptr;
  if (void* r = rendererProperty(object(), "color", &b)) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    b->set(r, v);
  }
}

void VectorClipPlayer::setVisible(bool v) {
  visible_ = v;
  const PropertyBinder* b = nullptr;
  if (void* r = rendererProperty(object(), "enabled", &b)) {
    const float x[4] = {v ? 1.0f : 0.0f, 0, 0, 0};
    b->set(r, x);
  }
}

void VectorClipPlayer::onEnable() { pushAll(); }

// --------------------------------------------------------------------- controller

void VectorClipController::describe(TypeBuilder<VectorClipController>& b) {
  b.field("autoPlay", &VectorClipController::autoPlay);
  b.field("loop", &VectorClipController::loop);
  b.field("rateScale", &VectorClipController::rateScale);
  b.op("Play", &VectorClipController::play);
  b.op("Stop", &VectorClipController::stop);
  b.op("GotoAndStop", &VectorClipController::gotoAndStop);
  b.op("GotoAndPlay", &VectorClipController::gotoAndPlay);
}

VectorClipPlayer* VectorClipController::player() const { return object().getComponent<VectorClipPlayer>(); }

double VectorClipController::frameRate() const {
  VectorClipPlayer* p = player();
  if (!p || !p->clip()) return 0;
  // A negative rateScale counts as 0, and advance() does nothing at rate 0.
  return static_cast<double>(p->clip()->frameRate) * std::max(0.0, static_cast<double>(rateScale));
}

void VectorClipController::anchor(double due) {
  anchorTime_ = due;
  shown_ = 0;
}

void VectorClipController::play() {
  // Calling play() while playing keeps the anchor, so the running timing is not disturbed.
  if (playing_) return;
  playing_ = true;
  anchor(world().time().dueTime());
}

void VectorClipController::stop() { playing_ = false; }

void VectorClipController::gotoAndStop(int frame) {
  // Cleared before the frame is set, so a listener that starts playback again has the last word.
  playing_ = false;
  if (VectorClipPlayer* p = player()) p->setCurrentFrame(frame);
}

void VectorClipController::gotoAndPlay(int frame) {
  playing_ = true;
  anchorTime_ = world().time().dueTime();
  shown_ = 0;
  // Listeners of the new frame may destroy this controller, so the handle is checked before
  // members are touched again. playing_ is set before they run, so a stop() made by one of them
  // holds.
  Handle<VectorClipController> self(this);
  if (VectorClipPlayer* p = player()) p->setCurrentFrame(frame);
  if (self) anchor(anchorTime_);
}

void VectorClipController::advance(double now) {
  if (!playing_) return;
  VectorClipPlayer* p = player();
  const double rate = frameRate();
  if (!p || p->frameCount() == 0 || rate <= 0) return;
  Handle<VectorClipController> self(this);
  Handle<VectorClipPlayer> playerHandle(p);
  // Frame k after the anchor shows at anchor + k / rate exactly; every frame passed is shown.
  const auto target = static_cast<long long>(std::floor((now - anchorTime_) * rate + 1e-9));
  while (shown_ < target) {
    ++shown_;
    int next = p->currentFrame() + 1;
    if (next >= p->frameCount()) {
      // Without loop the last frame stays on display.
      if (!loop) {
        playing_ = false;
        return;
      }
      next = 0;
    }
    {
      // Listeners run at the frame's own due time rather than at this update's: the sixth frame at
      // 24 per second is due at anchor + 0.25 s, even if the update comes late.
      DueTimeScope scope(world(), anchorTime_ + static_cast<double>(shown_) / rate);
      p->setCurrentFrame(next);
    }
    // The handles are tested first, since a listener may have destroyed either component; it may
    // also have stopped or disabled this one.
    if (!self || !playerHandle || !playing_ || !isActiveAndEnabled()) return;
  }
}

void VectorClipController::start() {
  firstStartDone_ = true;
  if (autoPlay) play();
}

void VectorClipController::onEnable() {
  anim::AnimationSystem::of(world()).add(this);
  // The first start decides auto-play (set-up code may turn it off before); later enables replay.
  if (firstStartDone_ && autoPlay) play();
}

void VectorClipController::onDisable() {
  playing_ = false;
  // The system may be absent here, hence the null check.
  if (auto* s = world().services().get<anim::AnimationSystem>()) s->remove(this);
}

}  // namespace vrinko

using vrinko::VectorClipController;
using vrinko::VectorClipPlayer;
VRINKO_COMPONENT(VectorClipPlayer)
VRINKO_COMPONENT(VectorClipController)
