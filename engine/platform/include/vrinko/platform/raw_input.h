#pragma once
// One raw input event as the platform reports it (or as a scripted session injects it): pointer,
// touch, wheel, text and key events, positions in drawable pixels with the origin top left.
#include <string>

#include "vrinko/core/math.h"

namespace vrinko {

// The keys the engine and the game read. Letters are the ones the game's keyboard play uses; a
// game controller's buttons arrive as the keys they stand for. BackTab is Tab with Shift held:
// the one chord the focus needs, so it gets a key of its own rather than a modifier state.
enum class Key {
  Backspace,
  Return,
  Escape,
  Delete,
  Left,
  Right,
  Home,
  End,
  F11,
  Up,
  Down,
  Tab,
  Space,
  F1,
  Question,
  M,
  O,
  S,
  BackTab,
  R
};

// The key's name in session scripts ("Return", "Left", "M", "?", ...); false for an unknown name.
bool keyFromName(const std::string& name, Key& out);
const char* keyName(Key k);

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
