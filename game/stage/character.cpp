/*
 * Runs a performer from its arrival to its exit. awake collects the audio players, and
 * resolvePictures, reached from start or from the first Play, finds the picture player and hands
 * it the sounds. Play starts a loop on that player, and sounds go out through startSound. MoveDown
 * sets dead, after which Play and the sound methods refuse, and a routine then moves or fades the
 * performer. Listeners hear of these steps through the events.
 */
#include "game/stage/character.h"

#include "game/animation/animation_test.h"
#include "game/animation/swf_wrapper.h"
#include "vrinko/anim/vector_clip.h"
#include "game/stage/performer_poses.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/renderer.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {


void Character::awake() {
  // The performer has just come on stage and sings from its next loop boundary: its loops are
  // read in the background now, so the boundary finds them in memory.
  if (Sound1) Sound1->prefetch();
  // Performers may use one clip for both loops; it is then requested once.
  if (Sound2 && Sound2 != Sound1) Sound2->prefetch();
  audioSources.clear();
  for (AudioPlayer* p : object().getComponentsInParent<AudioPlayer>()) audioSources.emplace_back(p);
  // Sound 2 goes to player 1: a performer that found a single player gets a second one of its own.
  if (audioSources.size() == 1) {
    // PlaySound2 asks for player 1, which would be missing with a single player. With no player at
    // all none is added, and startSound then does nothing.
    auto* extra = object().addComponent<AudioPlayer>();
    extra->playOnAwake = false;
    audioSources.emplace_back(extra);
  }
}

void Character::start() { resolvePictures(); }

// Runs once, whichever of start and Play comes first. SetSounds has to be called before that,
// because the sounds are passed to the AnimationTest only here.
void Character::resolvePictures() {
  if (picturesResolved_) return;
  picturesResolved_ = true;
  animator = object().getComponentInChildren<Animator>();
  animationTest = object().getComponentInChildren<AnimationTest>();
  // A performer with one sound repeats it in its second loop. A vector-drawn one is left with
  // Sound2 empty.
  if (!Sound2 && Sound1 && !vectorClip) Sound2 = Sound1;
  if (AnimationTest* a = animationTest.get()) a->SetSounds(Sound1, Sound2);
  preparePoses();
}

void Character::preparePoses() {
  // Every pose is rasterised now, at the size it will be shown, so the frames of its loops draw
  // from pictures in hand; they are kept for as long as this performer is on stage.
  Renderer* renderer = world().services().get<Renderer>();
  // Preparation is optional: without a renderer service the performer goes on without prepared
  // pictures.
  if (!renderer) return;
  for (const PerformerPose& pose : performerPoses(animationTest.get(), animator.get()))
    renderer->prepare(*pose.shownOn, *pose.sprite, posesKeeper_);
}

void Character::onDisable() {
  onPlay.removeAllListeners();
  onDown.removeAllListeners();
  onMuted.removeAllListeners();
  onSortingOrderSet.removeAllListeners();
}

// An index past the end gives null, as does a handle whose player is gone, so callers test the
// result.
AudioPlayer* Character::player(std::size_t i) const {
  return i < audioSources.size() ? audioSources[i].get() : nullptr;
}

void Character::Play(std::string animation) {
  if (dead) {
    Log::info("Im dead, return");
    return;
  }
  // The name is replaced before a player is chosen, so the picture and the onPlay listeners agree:
  // with forceFirstLoop set, "Loop2" is played and reported as "Loop1", while "Idle" passes
  // unchanged.
  if (forceFirstLoop && animation != "Idle") animation = "Loop1";
  resolvePictures();

  if (AnimationTest* a = animationTest.get()) {
    // The source is set before the loop starts, since this picture player also starts the sound.
    // Both loops sound on player 0 here.
    a->setAudioSource(player(0));
    a->isDown = false;
    if (animation == "Loop1") {
      a->Play_1();
    } else if (animation == "Loop2") {
      // Loop 2 is set up by hand, current loop first and then its keys and sound. Names other than
      // the two loops start nothing in this branch, yet onPlay is still raised.
      a->currentLoop = AnimationTest::Loop::Loop2;
      a->PlayLoop(a->animationKeys2, a->sound2);
    }
  } else if (Animator* an = animator.get()) {
    an->play(animation, -1, 0.0f);
  } else if (vectorClip) {
    if (SwfWrapper* w = object().getComponent<SwfWrapper>()) w->Play(animation);
  }
  onPlay.invoke(animation);
}

// A scheduled start takes precedence over playOneShot, because only the scheduled branch uses
// time. The one-shot branch leaves the player's clip field as it was.
void Character::startSound(std::size_t playerIndex, const std::shared_ptr<AudioClip>& clip, bool schedueled,
                           double time) {
  AudioPlayer* p = player(playerIndex);
  if (!p) return;
  if (schedueled) {
    p->clip = clip;
    p->playScheduled(time);
  } else if (playOneShot) {
    p->playOneShot(clip);
  } else {
    p->clip = clip;
    p->play();
  }
}

void Character::PlaySound1(bool schedueled, double time) {
  if (dead) return;
  startSound(0, Sound1, schedueled, time);
  // Raised even when no player was found, so listeners can follow the loop without sound.
  onPlay1.invoke();
}

void Character::PlaySound2(bool schedueled, double time) {
  if (dead) return;
  startSound(1, Sound2, schedueled, time);
  onPlay2.invoke();
}

// The state-machine performers raise both sounds on the first player.
void Character::PlaySound_1() {
  if (dead) return;
  startSound(0, Sound1, false, 0);
  onPlay1.invoke();
}

void Character::PlaySound_2() {
  if (dead) return;
  startSound(0, Sound2, false, 0);
  onPlay2.invoke();
}

void Character::MoveDown() {
  if (dead) {
    Log::info(str("Character: ", object().name(), " is already dead"));
    return;
  }
  // Set before onDown is raised, so a listener that calls Play or MoveDown again is turned away.
  dead = true;
  onDown.invoke();
  if (AnimationTest* a = animationTest.get()) a->isDown = true;
  if (object().compareTag("UpExit") || upExit) {
    // A negative distance turns the downward move into an upward one: with 10, the target is y -
    // (-10), ten units higher. Detaching comes before the target is computed, so the move no
    // longer follows the parent.
    moveDistance = -moveDistance;
    transform().detach(true);
  }
  // An in-place exit returns before any movement starts; with fadawayExit set, fadeRoutine
  // destroys the object once it is transparent.
  if (inPlaceExit) {
    if (fadawayExit) startRoutine(fadeRoutine());
    return;
  }
  MoveDown(moveDistance, [this] { world().destroy(&object()); });
}

void Character::MoveDown(float dist, std::function<void()> onDoneCallback) {
  // The target is fixed in world space when the move begins.
  const Vec3 target = transform().position() - Vec3{0, dist, 0};
  startRoutine(moveRoutine(target, std::move(onDoneCallback)));
}

Color Character::currentColour() const {
  if (vectorClip) return vectorClip->color();
  if (SpriteRenderer* s = mainSprite.get()) return s->color;
  // White stands in when there is neither clip nor sprite, so the fades still have an alpha to
  // count down.
  return Color::white();
}

void Character::applyColour(Color c) {
  if (VectorClipPlayer* v = vectorClip.get()) {
    v->setColor(c);
    return;
  }
  if (SpriteRenderer* s = mainSprite.get()) s->color = c;
}

// Moves at constant speed, then calls back once. With the defaults, 10 units at 20 per second take
// half a second; a frame of 0.1 s covers 2 units, a fifth of the way at first. The callback may
// destroy this object, so the routine ends right after it.
Routine Character::moveRoutine(Vec3 target, std::function<void()> onDoneCallback) {
  Color colour = currentColour();
  for (;;) {
    const Vec3 pos = transform().position();
    const Vec3 d = target - pos;
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    // The squared distance is compared, which means arrival within about 0.00001 units.
    if (sq < 9.9999994e-11f) {
      if (onDoneCallback) onDoneCallback();
      co_return;
    }
    const float dt = static_cast<float>(world().time().deltaTime);
    const float step = moveSpeed * dt;
    const float dist = std::sqrt(sq);
    // The last step lands on the target instead of passing it, otherwise the performer could swing
    // around it without arriving. Arrival is noticed on the next frame's pass.
    transform().setPosition(step >= dist || dist == 0.0f ? target : pos + d * (step / dist));
    if (fadawayExit) {
      colour.a -= moveSpeed * dt;  // not clamped
      applyColour(colour);
    }
    co_await wait::nextFrame();
  }
}

Routine Character::fadeRoutine() {
  Color colour = currentColour();
  for (;;) {
    // Tested before subtracting, so the last colour is applied for a frame before the object goes.
    // At speed 1 with frames of 0.25 s, alpha runs 1, 0.75, 0.5, 0.25, 0, and the following pass
    // destroys the object.
    if (!(colour.a > 0)) {
      world().destroy(&object());
      co_return;
    }
    colour.a -= fadeawaySpeed * static_cast<float>(world().time().deltaTime);
    applyColour(colour);
    co_await wait::nextFrame();
  }
}

void Character::Mute(bool mute) {
  // A vector-drawn performer swaps its pictures through its wrapper, which listens to onMuted.
  if (!vectorClip) {
    // Only the main sprite's renderer is switched, because its object may carry this component and
    // must stay active. The mute picture's whole object is toggled.
    if (SpriteRenderer* s = mainSprite.get()) s->setEnabled(!mute);
    if (SpriteRenderer* s = muteSprite.get()) s->object().setActive(mute);
  }
  onMuted.invoke(mute);
}

void Character::SetOrder(int myOrder) {
  if (VectorClipPlayer* v = vectorClip.get()) {
    v->setSortingOrder(myOrder);
  } else {
    if (SpriteRenderer* s = mainSprite.get()) s->sortingOrder = myOrder;
    if (SpriteRenderer* s = muteSprite.get()) s->sortingOrder = myOrder;
  }
  onSortingOrderSet.invoke(myOrder);
}

void Character::StopAudio() {
  // Covers every collected player, including those found on parents.
  for (const auto& h : audioSources)
    if (AudioPlayer* p = h.get()) p->stop();
}

void Character::UpdatSrits() {
  mainSprite = object().getComponent<SpriteRenderer>();
  const auto& kids = object().children();
  // The mute picture is taken from the first child only, so the order of children matters. Without
  // children the handle is emptied.
  muteSprite = kids.empty() ? nullptr : kids.front()->getComponent<SpriteRenderer>();
}

void Character::SetVectorClip(VectorClipPlayer* clip) { vectorClip = clip; }

void Character::SetSounds(std::shared_ptr<AudioClip> audioClip1, std::shared_ptr<AudioClip> audioClip2) {
  Sound1 = std::move(audioClip1);
  Sound2 = std::move(audioClip2);
}

void Character::describe(TypeBuilder<Character>& b) {
  b.field("moveDistance", &Character::moveDistance);
  b.field("moveSpeed", &Character::moveSpeed);
  b.field("animator", &Character::animator);
  b.field("Sound1", &Character::Sound1);
  b.field("Sound2", &Character::Sound2);
  b.field("fadeawaySpeed", &Character::fadeawaySpeed);
  b.field("mainSprite", &Character::mainSprite);
  b.field("muteSprite", &Character::muteSprite);
  b.field("playOneShot", &Character::playOneShot);
  b.field("forceFirstLoop", &Character::forceFirstLoop);
  b.field("fadawayExit", &Character::fadawayExit);
  b.field("upExit", &Character::upExit);
  b.field("inPlaceExit", &Character::inPlaceExit);
  b.field("onPlay", &Character::onPlay);
  b.field("onPlay1", &Character::onPlay1);
  b.field("onPlay2", &Character::onPlay2);
  b.field("onDown", &Character::onDown);
  b.field("onMuted", &Character::onMuted);
  b.field("onSortingOrderSet", &Character::onSortingOrderSet);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Play", &Character::Play);
  b.op("PlaySound_1", &Character::PlaySound_1);
  b.op("PlaySound_2", &Character::PlaySound_2);
  // The cast picks the overload without arguments, the one that runs the whole exit.
  b.op("MoveDown", static_cast<void (Character::*)()>(&Character::MoveDown));
  b.op("Mute", &Character::Mute);
  b.op("SetOrder", &Character::SetOrder);
  b.op("StopAudio", &Character::StopAudio);
  b.op("UpdatSrits", &Character::UpdatSrits);
}

}  // namespace vrinko::game

using vrinko::game::Character;
VRINKO_COMPONENT(Character)
