#include "vrinko/input/input.h"

#include <algorithm>

namespace vrinko {

void Input::injectPointerDown(Vec2 s) { enqueue({RawInput::Kind::MouseDown, s, 0, 0, {}, Key::Backspace}); }
void Input::injectPointerMove(Vec2 s) { enqueue({RawInput::Kind::MouseMove, s, 0, 0, {}, Key::Backspace}); }
void Input::injectPointerUp() {
  // The release happens where the pointer is by then.
  RawInput e{RawInput::Kind::MouseUp, {}, 0, 0, {}, Key::Backspace};
  e.finger = -1;  // marks "at the current position"
  enqueue(e);
}
void Input::injectText(std::string text) { enqueue({RawInput::Kind::Text, {}, 0, 0, std::move(text), Key::Backspace}); }
void Input::injectKey(Key key) { enqueue({RawInput::Kind::KeyDown, {}, 0, 0, {}, key}); }
void Input::injectTouch(RawInput::Kind kind, long long finger, Vec2 screen) {
  RawInput e{kind, screen, finger, 0, {}, Key::Backspace};
  enqueue(e);
}
void Input::injectWheel(float steps) { enqueue({RawInput::Kind::Wheel, {}, 0, steps, {}, Key::Backspace}); }

Vec2 Input::pointerPosition() const { return touches_.empty() ? mouse_ : touches_.front().position; }

bool Input::keyPressed(Key k) const { return std::find(keys_.begin(), keys_.end(), k) != keys_.end(); }

void Input::beginFrame() {
  previousPointer_ = lastPointer_;
  pressedThisFrame_ = releasedThisFrame_ = false;
  wheel_ = 0;
  text_.clear();
  keys_.clear();
  for (Touch& t : touches_) { t.began = false; t.delta = {}; }
  ended_.clear();
  mousePressed_ = mouseReleased_ = false;

  bool moved = false;
  while (!queue_.empty()) {
    RawInput& e = queue_.front();
    const bool isTransition = e.kind == RawInput::Kind::MouseDown || e.kind == RawInput::Kind::MouseUp ||
                              e.kind == RawInput::Kind::TouchDown || e.kind == RawInput::Kind::TouchUp;
    const bool isMove = e.kind == RawInput::Kind::MouseMove || e.kind == RawInput::Kind::TouchMove;
    // A press or a release is a frame of its own, so every one is seen where it happened, and the
    // moves between two of them arrive in a frame while the pointer is still held (or still up):
    // a fast flick (press, one big move and release within one frame) becomes press, move,
    // release in three frames, as a slow drag does. Moves in a row only keep their last position.
    if (isTransition && moved) break;
    const bool wasHeld = pointerHeld();
    switch (e.kind) {
      case RawInput::Kind::MouseDown:
        mouse_ = e.position;
        mousePressed_ = !mouseHeld_;
        mouseHeld_ = true;
        break;
      case RawInput::Kind::MouseUp:
        if (e.finger != -1) mouse_ = e.position;
        mouseReleased_ = mouseHeld_;
        mouseHeld_ = false;
        break;
      case RawInput::Kind::MouseMove: mouse_ = e.position; break;
      case RawInput::Kind::TouchDown: touches_.push_back({e.finger, e.position, {}, true, false}); break;
      case RawInput::Kind::TouchMove:
        for (Touch& t : touches_)
          if (t.finger == e.finger) { t.delta += e.position - t.position; t.position = e.position; }
        break;
      case RawInput::Kind::TouchUp:
        for (const Touch& t : touches_)
          if (t.finger == e.finger) {
            Touch up = t;
            up.delta += e.position - up.position;
            up.position = e.position;
            up.ended = true;
            ended_.push_back(up);
          }
        std::erase_if(touches_, [&](const Touch& t) { return t.finger == e.finger; });
        break;
      case RawInput::Kind::Wheel: wheel_ += e.wheel; break;
      case RawInput::Kind::Text: text_ += e.text; break;
      case RawInput::Kind::KeyDown: keys_.push_back(e.key); break;
    }
    const bool held = pointerHeld();
    if (!wasHeld && held) pressedThisFrame_ = true;
    if (wasHeld && !held) releasedThisFrame_ = true;
    queue_.pop_front();
    if (isTransition) break;
    if (isMove) moved = true;
  }
  lastPointer_ = pointerPosition();
}

}  // namespace vrinko
