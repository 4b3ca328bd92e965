// The anchor table behind handles: one generation counter per slot and a stack of free slots.
//
// The table is never freed: objects that outlive main's return (statics) may still release their
// slots while the program exits.
#include "vrinko/core/handle.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace vrinko {

namespace {

// Slot 0 at generation 1: empty references (generation 0) never match it.
const std::uint32_t g_emptySlot[1] = {1};

struct AnchorTable {
  std::uint32_t* generations = nullptr;  // heap copy once the first slot is handed out
  std::uint32_t size = 1;                // slot 0 counts
  std::uint32_t capacity = 1;
  std::vector<std::uint32_t> free;       // reserved to capacity, so pushing never allocates
};

AnchorTable& table() {
  static AnchorTable* t = new AnchorTable;
  return *t;
}

void grow(AnchorTable& t) {
  if (t.capacity == std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  const std::uint64_t wanted = std::max<std::uint64_t>(1024, std::uint64_t{t.capacity} * 2);
  const auto capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, std::numeric_limits<std::uint32_t>::max()));
  t.free.reserve(capacity);
  auto* next = new std::uint32_t[capacity];
  std::memcpy(next, detail::g_anchorGenerations, sizeof(std::uint32_t) * t.size);
  delete[] t.generations;
  t.generations = next;
  t.capacity = capacity;
  detail::g_anchorGenerations = next;
}

}  // namespace

namespace detail {
const std::uint32_t* g_anchorGenerations = g_emptySlot;
}  // namespace detail

Anchored::Anchored() {
  AnchorTable& t = table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    if (t.size == t.capacity) grow(t);
    index = t.size++;
    t.generations[index] = 1;
  }
  anchor_ = AnchorRef(index, t.generations[index]);
}

void Anchored::retire(std::uint32_t index) {
  AnchorTable& t = table();
  // A slot whose generation would wrap is never reused, so no handle can ever match a newer
  // target of the same slot.
  if (++t.generations[index] == std::numeric_limits<std::uint32_t>::max()) return;
  t.free.push_back(index);
}

}  // namespace vrinko
