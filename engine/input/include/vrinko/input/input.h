#pragma once
// The pointer and keyboard state of the current frame. Mouse and touch both drive one pointer:
// the pointer is held while the primary mouse button is held or a finger touches, and is at the
// first finger when there is one, else at the mouse. Each finger is also seen on its own (its
// press, its moves, its release where it lifted), so the interface can follow several at once.
//
// Raw events (from the window or injected by a scripted session) queue up and are applied at
// the start of the next frame (Phase::Input), in order. A press or a release takes a frame of its
// own (the moves queued before it are applied in the frame before), so a press and a release
// queued together arrive in two frames, as a real tap does, and a flick queued within one frame
// (press, move, release) arrives in three.
#include <deque>
#include <string>
#include <vector>

#include "vrinko/core/math.h"
#include "vrinko/platform/raw_input.h"

namespace vrinko {

class World;

struct Touch {
  long long finger = 0;
  Vec2 position;
  Vec2 delta;
  bool began = false;
  bool ended = false;
};

class Input {
 public:
  // Installs the world's input service with its frame system: queued raw input is applied at
  // the start of each frame (Phase::Input). Idempotent.
  static Input& install(World& world);

  // --- scripted sessions and tests (screen pixels, origin top left) ---
  void injectPointerDown(Vec2 screen);
  void injectPointerMove(Vec2 screen);
  void injectPointerUp();
  void injectText(std::string text);
  void injectKey(Key key);
  void injectWheel(float steps);
  // A finger on a touch screen: down, moved, lifted (at the given place).
  void injectTouch(RawInput::Kind kind, long long finger, Vec2 screen);
  void enqueue(RawInput e) { queue_.push_back(std::move(e)); }
  bool hasQueuedInput() const { return !queue_.empty(); }

  // Applies queued events for a new frame (Phase::Input).
  void beginFrame();

  // --- the frame's state ---
  Vec2 pointerPosition() const;
  bool pointerHeld() const { return mouseHeld_ || !touches_.empty(); }
  bool pointerPressedThisFrame() const { return pressedThisFrame_; }
  bool pointerReleasedThisFrame() const { return releasedThisFrame_; }
  Vec2 pointerDelta() const { return pointerPosition() - previousPointer_; }

  Vec2 mousePosition() const { return mouse_; }
  bool mouseButtonHeld() const { return mouseHeld_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
  const std::vector<Touch>& touches() const { return touches_; }
  // The fingers lifted this frame, where they lifted (ended set); they are no longer in touches().
  const std::vector<Touch>& touchesEnded() const { return ended_; }
  // The mouse's own button, apart from the fingers.
  bool mousePressedThisFrame() const { return mousePressed_; }
  bool mouseReleasedThisFrame() const { return mouseReleased_; }

  float scrollDelta() const { return wheel_; }
  // Text typed this frame (UTF-8) and keys pressed this frame.
  const std::string& textThisFrame() const { return text_; }
  bool keyPressed(Key k) const;
  // The keys pressed this frame, in the order they were pressed (a key pressed twice is listed twice).
  const std::vector<Key>& keysThisFrame() const { return keys_; }
  // A focused text field takes the frame's keys and text: whatever runs after it this frame
  // sees none, so no shortcut fires while the player types.
  void takeKeys() {
    keys_.clear();
    text_.clear();
  }

 private:
  std::deque<RawInput> queue_;
  Vec2 mouse_;
  bool mouseHeld_ = false;
  std::vector<Touch> touches_;
  std::vector<Touch> ended_;
  bool mousePressed_ = false;
  bool mouseReleased_ = false;
  Vec2 previousPointer_;
  Vec2 lastPointer_;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  float wheel_ = 0;
  std::string text_;
  std::vector<Key> keys_;
};

}  // namespace vrinko
