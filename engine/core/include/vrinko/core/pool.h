#pragma once
// Pooled storage for scene objects and components.
//
// A scene is built and torn down in bursts: a template copy makes ten objects and ten components
// at once, and destroying it frees them together. Taking each of them from the general heap made
// destruction cost as much as the allocator's bookkeeping. Objects and components therefore come
// from pools of same-sized slots (one pool per 16-byte size class, slots carved from 16 KiB
// blocks). A freed slot goes back to its pool for the next object of that size; the blocks stay
// for the life of the program. Sizes above the largest class, and over-aligned types, use the
// general heap.
//
// Object and Component route their operator new and delete here, so every way of creating one
// (make_unique, new) is pooled without the caller knowing. Like the world, the pools belong to
// the game thread.
#include <cstddef>
#include <new>

namespace vrinko::detail {

void* poolAllocate(std::size_t size);
void poolFree(void* p, std::size_t size) noexcept;

// Slots currently handed out across every pool (for tests that check a teardown frees all).
std::size_t pooledSlotsInUse();

// Derive from this to give a class (and everything derived from it) pooled storage. Deletion
// through a virtual destructor passes the real object's size, so one base serves every size.
struct PooledStorage {
  static void* operator new(std::size_t size) { return poolAllocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { poolFree(p, size); }
  static void* operator new(std::size_t size, std::align_val_t al) { return ::operator new(size, al); }
  static void operator delete(void* p, std::size_t size, std::align_val_t al) noexcept { ::operator delete(p, size, al); }
};

}  // namespace vrinko::detail
