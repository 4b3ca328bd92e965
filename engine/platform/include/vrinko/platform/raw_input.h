#pragma once
// One raw input event as the platform reports it (or as a scripted session injects it): pointer,
// touch, wheel, text and key events, positions in drawable pixels with the origin top left.
#include <string>

#include "vrinko/core/math.h"

namespace vrinko {

enum class Key { Backspace, Return, Escape, Delete, Left, Right, Home, End, F11 };

struct RawInput {
  enum class Kind { MouseDown, MouseUp, MouseMove, TouchDown, TouchMove, TouchUp, Wheel, Text, KeyDown };
  Kind kind = Kind::MouseMove;
  Vec2 position;
  long long finger = 0;
  float wheel = 0;
  std::string text;
  Key key = Key::Backspace;
};

}  // namespace vrinko
