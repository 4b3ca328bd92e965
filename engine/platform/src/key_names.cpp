/*
 * Maps keys to their script names and back by scanning one table, so the two directions cannot
 * drift apart.
 */
#include <array>
#include <utility>

#include "vrinko/platform/raw_input.h"

namespace vrinko {

namespace {
// The count must equal the number of rows: a larger one would leave null names at the end, which
// keyFromName must not compare with a string.
constexpr std::array<std::pair<Key, const char*>, 20> kKeyNames{{
    {Key::Backspace, "Backspace"},
    {Key::Return, "Return"},
    {Key::Escape, "Escape"},
    {Key::Delete, "Delete"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::F11, "F11"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Tab, "Tab"},
    {Key::Space, "Space"},
    {Key::F1, "F1"},
    {Key::Question, "?"},
    {Key::M, "M"},
    {Key::O, "O"},
    {Key::S, "S"},
    {Key::BackTab, "Shift+Tab"},
    {Key::R, "R"},
}};
}  // namespace

bool keyFromName(const std::string& name, Key& out) {
  for (const auto& [k, n] : kKeyNames)
    if (name == n) {
      out = k;
      return true;
    }
  // out keeps the caller's value when nothing matches.
  return false;
}

const char* keyName(Key k) {
  for (const auto& [key, n] : kKeyNames)
    if (key == k) return n;
  return "?";
}

}  // namespace vrinko
