// Same-size slot pools behind object and component storage.
#include "vrinko/core/pool.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed slot is poisoned until it is handed out again, so the address sanitizer still reports
// a use of a destroyed object or component, as it would for heap memory.
#define VRINKO_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VRINKO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VRINKO_POISON(p, n) ((void)(p), (void)(n))
#define VRINKO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vrinko::detail {

namespace {

constexpr std::size_t kGranule = 16;            // the heap's own alignment on this platform
constexpr std::size_t kLargestClass = 1024;
constexpr std::size_t kBlockBytes = 16 * 1024;
constexpr std::size_t kClassCount = kLargestClass / kGranule;
static_assert(kGranule >= alignof(std::max_align_t) && kGranule % alignof(std::max_align_t) == 0);

class SlotPool {
 public:
  void* allocate(std::size_t slotSize) {
    if (free_.empty()) grow(slotSize);
    void* p = free_.back();
    free_.pop_back();
    VRINKO_UNPOISON(p, slotSize);
    return p;
  }
  void release(void* p, std::size_t slotSize) noexcept {
    VRINKO_POISON(p, slotSize);
    free_.push_back(p);  // never reallocates: reserved for every slot this pool owns
  }

 private:
  void grow(std::size_t slotSize) {
    const std::size_t perBlock = std::max<std::size_t>(8, kBlockBytes / slotSize);
    free_.reserve(slots_ + perBlock);
    auto* block = static_cast<std::byte*>(::operator new(perBlock * slotSize));
    slots_ += perBlock;
    // Pushed from the end, so a burst of new objects fills the block front to back.
    for (std::size_t i = perBlock; i-- > 0;) {
      std::byte* slot = block + i * slotSize;
      VRINKO_POISON(slot, slotSize);
      free_.push_back(slot);
    }
  }

  std::vector<void*> free_;
  std::size_t slots_ = 0;
};

struct Pools {
  std::array<SlotPool, kClassCount> classes;
  std::size_t inUse = 0;
};

// Never freed: objects that outlive main's return still give their slots back.
Pools& pools() {
  static Pools* p = new Pools;
  return *p;
}

std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* poolAllocate(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kLargestClass) return ::operator new(size);
  Pools& p = pools();
  const std::size_t c = classOf(size);
  void* slot = p.classes[c].allocate((c + 1) * kGranule);
  ++p.inUse;
  return slot;
}

void poolFree(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  if (size == 0) size = 1;
  if (size > kLargestClass) {
    ::operator delete(ptr, size);
    return;
  }
  Pools& p = pools();
  const std::size_t c = classOf(size);
  p.classes[c].release(ptr, (c + 1) * kGranule);
  --p.inUse;
}

std::size_t pooledSlotsInUse() { return pools().inUse; }

}  // namespace vrinko::detail
