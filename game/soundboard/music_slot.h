#pragma once
// MusicSlot: one loop button of the soundboard grid.
//
// Pressed while idle it joins the board's waiting list, shows its in-play picture and waits for
// the next loop boundary; from then on it replays the boundary's state ("Loop1" / "Loop2") on
// every boundary and sounds its clips in step. Pressed while in play it opens the slot popup
// (mute, solo, remove). At most SoundboardManager::kMaxInPlay buttons are in play; a press beyond
// that shakes the button and shows the board's error message.
//
// Two ways to sound, chosen by swfMod:
//  - frame mode: the button's own "Loop1" / "Loop2" clips call PlaySound_1 / PlaySound_2 at the
//    moment the loop starts, which play the clip now (on the boundary's sample);
//  - vector-clip mode: the boundary state itself starts the clip unless that player still
//    sounds, and the clip event schedules the other loop exactly loopLength later on the audio
//    clock, so a button's loops follow each other sample for sample.
// Entry 0 of audioSources sounds Sound1, entry 1 Sound2; a button with one player gets a second.
#include <memory>
#include <string>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Animator;
class AudioClip;
class AudioPlayer;
class Image;
class Sprite;
}  // namespace vrinko

namespace vrinko::game {

class SoundboardManager;

class MusicSlot : public Component {
 public:
  Handle<SoundboardManager> soundboardManager;
  Handle<Animator> animator;
  bool autoFillSound2 = true;
  bool swfMod = false;
  double loopLength = 5.0;
  std::shared_ptr<AudioClip> Sound1, Sound2;
  Handle<Image> Icon;
  std::shared_ptr<Sprite> ActiveIcon;    // the picture while idle
  std::shared_ptr<Sprite> DisabledIcon;  // the picture while waiting or playing
  Vec2 popUpOffset;
  std::vector<Handle<AudioPlayer>> audioSources;
  bool ImBeingPlayed = false;
  int MyPos = 0;
  Handle<Object> MutedPanel;
  // Shown while this button is the one soloed: it plays unmuted and every other button in play
  // is muted. Without it a solo would only show as the others' muted panels.
  Handle<Object> FocusedPanel;

  void ClickMe();
  void Play(std::string animation);
  void PlaySound_1();
  void PlaySound_2();
  void Stop();
  void DismissMe();
  void DismissMe_Refresh();
  bool IsMuted() const;
  void MuteMe();
  void UnMuteMe();
  void MuteUnMuteMe();
  void FocusMe();
  void UnFocusMe();
  void FocusUnFocusMe();
  void SetSoundboard(SoundboardManager* board);
  void SetLoopLength(double length) { loopLength = length; }
  // Soloed: in play, unmuted, and every other button in play is muted.
  bool IsFocused() const;

  void start() override;
  void update() override;

  static void describe(TypeBuilder<MusicSlot>& b);

 private:
  AudioPlayer* player(std::size_t i) const;
  void showIcon(const std::shared_ptr<Sprite>& s);
  void playNow(std::size_t playerIndex, const std::shared_ptr<AudioClip>& clip);
  void playLater(std::size_t playerIndex, const std::shared_ptr<AudioClip>& clip);
  Routine startBoardLater(std::uint32_t ticket);
};

}  // namespace vrinko::game
