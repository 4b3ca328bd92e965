#pragma once
// Vocel: one singer slot of the stage row.
//
// While free it shows the empty-slot picture, which lights up while a dragged icon is over it;
// when the icon is dropped on it (the drop carries the icon and its performer), it creates the
// performer next to itself, hands it to the clock's waiting list and marks the icon as used. A
// tap on an occupied slot opens its control overlay; a second tap while the overlay is open
// dismisses the performer. Mute and solo act on the audio players the slot shares with its
// performer (those on the slot and its ancestors).
//
// The slot row, the clock and the overlay follower are the stage's (StageContext).
#include <memory>
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"
#include "vrinko/core/template.h"
#include "vrinko/ui/pointer_events.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Animator;
class SpriteRenderer;
class Sprite;
class AudioPlayer;
}  // namespace vrinko

namespace vrinko::game {

class BeatManager;
class ButtonsVocel;
class Character;
class DargDropUI;
class SwfVocelWrapper;
class WorldPosition;
struct StageContext;

// What a dragged icon carries to the slot it is dropped on: the icon itself and the performer
// it places (cute or horror, after the stage's variant while it is dragged).
struct IconDrag : DragPayload {
  Handle<DargDropUI> icon;
  std::shared_ptr<ObjectTemplate> performer;
};

class Vocel : public Component, public IColliderPointerDown, public IColliderDropHandler {
 public:
  // --- fields ---
  Handle<SpriteRenderer> spriteRenderer;  // the empty-slot picture
  Handle<Animator> animator;              // taken at creation
  std::vector<Handle<AudioPlayer>> audioSources;  // slot and ancestors, nearest first
  bool isTouching = false;
  bool ImOccupied = false;
  Handle<ButtonsVocel> MyCanvas;
  std::shared_ptr<Sprite> _activeSprite;
  // Keeps the slot's own pictures (rasterised ahead at start) while the slot lives.
  std::shared_ptr<const void> picturesKeeper_ = std::make_shared<int>(0);
  Handle<DargDropUI> _buttonCharacter;
  bool horrorMode = false;
  // A vector-drawn slot: two wrappers below it (cute first, horror second) draw it instead of
  // its animator, and its picture is the sprite of the wrapper matching the variant.
  bool isSwfVocel = false;
  Handle<SwfVocelWrapper> swfWrapperCute, swfWrapperHorror;

  Event<bool> onSelected;
  Event<Vocel*, bool> onOccupiedChanged;
  Event<> onAppear;
  Event<std::string> onAnimationPlayed;

  // Shown over a new performer from its placing until its first voice starts, so that a drop
  // waiting for the clock's next boundary does not look as if it failed.
  std::shared_ptr<ObjectTemplate> waitingCue;
  Handle<Object> shownWaitingCue;

  Handle<Character> TempCharacter;
  int myOrder = 0;
  bool IsClickable = true;

  // --- operations ---
  // Places `performer` on this free slot; `icon` (may be none: the black performer's evil twin
  // comes without a drag) is greyed and locked while the performer stands here.
  void Hrira(std::shared_ptr<ObjectTemplate> performer, DargDropUI* icon);
  void Delay();
  // A drop's placing, with the haptic a drop gives.
  void ChangeCharacter(std::shared_ptr<ObjectTemplate> performer, DargDropUI* icon);
  void DismissMe();
  void Play(std::string animation, int layerIndex = -1, float normalizedTime = 0);
  void SetMyOrder(int order);
  void SetHorrorMode(bool h);
  void PlayIdleAnimation();
  void Highlight_Me();
  void Un_Highlight_Me();
  void MuteMe();
  void _Mute();
  void _UnMute();
  bool GetIsMuted() const;
  void SetAudioMute(bool v);
  void OnlyMe(bool isFocused, bool muteOnLoseFocus);
  void UnMuteAll();
  void CloseCanvas();
  void CloseAllOtherCanvas();
  bool ImTheFirstOne() const;
  bool ImTheLast() const;
  bool ImTheOnlyOneSinging() const;
  bool IsPointerOverUIElement() const;
  void StopAudio();

  // A dragged icon comes over the slot, leaves it, and is dropped on it. The event system calls
  // them for the slot's collider; the keyboard's placing goes through Drop as well.
  void DragEnter();
  void DragExit();
  void Drop(const IconDrag& drag);
  void onColliderDragEnter(const PointerEventData&) override { DragEnter(); }
  void onColliderDragExit(const PointerEventData&) override { DragExit(); }
  void onColliderDrop(const PointerEventData& e) override;
  // A press on the slot's collider: refused while the pointer is over the interface, else Press.
  void Tap();
  // What a tap does once accepted (also the keyboard's choice of an occupied slot): the first
  // opens the slot's overlay, a second while it is shown dismisses the performer.
  void Press();
  bool OverlayShown() const { return overlayShown(); }
  void onPointerDownCollider() override { Tap(); }

  void awake() override;
  void start() override;
  // Rests the slot's random idle variations while an icon is in hand (restIdle).
  void update() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<Vocel>& b);

 private:
  Routine delayedStart();
  // The players the slot's mute and stop act on: its own, and its performer's.
  std::vector<AudioPlayer*> voicePlayers() const;
  bool overlayShown() const;
  StageContext& stage() const;
  void playState(const std::string& state);
  // A vector-drawn slot's picture: the sprite of the wrapper of the given variant.
  void chooseWrapper(bool isHorrorMode);
  // Play as scene bindings and clip events call it: one state name, from its beginning.
  void playNamed(std::string animation) { Play(std::move(animation)); }
  // While an icon is being dragged a free slot stays on its plain idle picture: its random
  // shine and breathing rest, so the one slot lit under the icon cannot be mistaken.
  void restIdle(bool rest);
  void showWaitingCue(Character* performer);
  void hideWaitingCue();
  bool idleResting_ = false;
  ListenerId focusResetListener_ = 0;
};

}  // namespace vrinko::game
