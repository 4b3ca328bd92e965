#pragma once
// The stage modes: every stage scene names its mode in BeatManager::mods, and the catalogue,
// the theme and the mode dressings switch on it. Stored as a 32-bit integer.
#include <cstdint>
#include <utility>

namespace vrinko {
template <class E>
struct EnumNames;
}

namespace vrinko::game {

enum class Mods : std::int32_t {
  Original = 0,
  Zindle = 1,
  Kelv3 = 2,
  Drema = 3,
  Pupsa = 4,
  Snorvel = 5,
  Mullox = 6,
  Fradel = 7,
  Kelv5 = 8,
  Trebbo = 9,
};

}  // namespace vrinko::game

// Scene files name a mode by its name ("Original") or its number.
template <>
struct vrinko::EnumNames<vrinko::game::Mods> {
  using M = vrinko::game::Mods;
  static constexpr std::pair<M, const char*> values[] = {
      {M::Original, "Original"}, {M::Zindle, "Zindle"}, {M::Kelv3, "Kelv3"},   {M::Drema, "Drema"},
      {M::Pupsa, "Pupsa"},       {M::Snorvel, "Snorvel"}, {M::Mullox, "Mullox"}, {M::Fradel, "Fradel"},
      {M::Kelv5, "Kelv5"},       {M::Trebbo, "Trebbo"},
  };
};
