#pragma once
// A bounded single-producer single-consumer ring: the only way data crosses between the main
// thread and the audio thread. Push and pop never allocate, lock or wait; a full ring refuses the
// push and the producer decides what to do (the command side keeps an overflow list, the event
// side is sized so it can never fill).
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

namespace vrinko {

template <class T>
class SpscRing {
 public:
  // Capacity is rounded up to a power of two so indices wrap with a mask.
  explicit SpscRing(std::size_t capacity) {
    std::size_t n = 2;
    while (n < capacity) n <<= 1;
    mask_ = n - 1;
    items_ = std::make_unique<T[]>(n);
  }

  std::size_t capacity() const { return mask_ + 1; }

  // Producer side.
  bool push(const T& item) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    if (head - tail > mask_) return false;
    items_[head & mask_] = item;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer side.
  bool pop(T& out) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    if (tail == head) return false;
    out = items_[tail & mask_];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer side: the next item without taking it.
  const T* peek() const {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    return tail == head ? nullptr : &items_[tail & mask_];
  }
  void dropFront() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

  std::size_t sizeApprox() const {
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
  }

 private:
  // Producer and consumer indices on their own cache lines so the two threads do not share one.
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
  alignas(64) std::unique_ptr<T[]> items_;
  std::size_t mask_ = 0;
};

}  // namespace vrinko
