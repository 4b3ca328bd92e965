#pragma once
// DremaMod: the Drema stage's dressing, which brings its own transition to horror. On that stage
// the clock shows no black panel and keeps the stage audible; instead this panel goes up with a
// jumpscare, a scary effect follows 0.7 s later, and the panel comes down 6.3 s after that
// (7.0 s in all). Going back to cute only restores the background: a panel still up stays up
// until its own routine ends.
#include <memory>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Sprite;
class SpriteRenderer;
class AudioClip;
class AudioPlayer;
}  // namespace vrinko

namespace vrinko::game {

class DremaMod : public Component {
 public:
  Handle<SpriteRenderer> Background;
  std::shared_ptr<Sprite> happy_bg, horror_bg;
  Handle<Object> HorrorTranistionPanel;
  Handle<AudioPlayer> audioSource;  // the player on this object, at start
  std::shared_ptr<AudioClip> jumpscare, scarysfx;

  void Horror(bool b);

  void start() override;

  static void describe(TypeBuilder<DremaMod>& b);

 private:
  Routine transition();
};

}  // namespace vrinko::game
