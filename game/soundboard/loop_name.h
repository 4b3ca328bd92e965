#pragma once
// LoopName: which loop state a soundboard's clock plays. The value's name is the clock state.
#include <cstdint>
#include <utility>

namespace vrinko {
template <class E>
struct EnumNames;
}

namespace vrinko::game {

enum class LoopName : std::int32_t { Loop = 0, Loop_Horror = 1 };

inline const char* loopStateName(LoopName n) { return n == LoopName::Loop_Horror ? "Loop_Horror" : "Loop"; }

}  // namespace vrinko::game

template <>
struct vrinko::EnumNames<vrinko::game::LoopName> {
  using L = vrinko::game::LoopName;
  static constexpr std::pair<L, const char*> values[] = {{L::Loop, "Loop"}, {L::Loop_Horror, "Loop_Horror"}};
};
