#pragma once
// SoundNameType: the sound identities, one per performer colour. Stored as a 32-bit integer;
// scene files and the default-sound table name them by name ("SkyBlue") or number.
#include <array>
#include <cstdint>
#include <utility>

namespace vrinko {
template <class E>
struct EnumNames;
}

namespace vrinko::game {

enum class SoundNameType : std::int32_t {
  Black = 0,
  Blue = 1,
  Brown = 2,
  Gizmet = 3,
  Gold = 4,
  Green = 5,
  Grey = 6,
  Lime = 7,
  Barkel = 8,
  Zestor = 9,
  Daybo = 10,
  Orange = 11,
  Pink = 12,
  Purple = 13,
  Red = 14,
  Siver = 15,
  SkyBlue = 16,
  Tan = 17,
  White = 18,
  Yellow = 19,
};

inline constexpr int kSoundNameTypeCount = 20;

}  // namespace vrinko::game

template <>
struct vrinko::EnumNames<vrinko::game::SoundNameType> {
  using S = vrinko::game::SoundNameType;
  static constexpr std::pair<S, const char*> values[] = {
      {S::Black, "Black"},   {S::Blue, "Blue"},     {S::Brown, "Brown"},     {S::Gizmet, "Gizmet"},
      {S::Gold, "Gold"},     {S::Green, "Green"},   {S::Grey, "Grey"},       {S::Lime, "Lime"},
      {S::Barkel, "Barkel"}, {S::Zestor, "Zestor"}, {S::Daybo, "Daybo"},     {S::Orange, "Orange"},
      {S::Pink, "Pink"},     {S::Purple, "Purple"}, {S::Red, "Red"},         {S::Siver, "Siver"},
      {S::SkyBlue, "SkyBlue"}, {S::Tan, "Tan"},     {S::White, "White"},     {S::Yellow, "Yellow"},
  };
};
