// Recycled memory blocks for what play makes and drops every frame (routine frames and
// their states, event lists): once a class has held its busiest moment, nothing of it
// reaches malloc again. Blocks are kept per size class (multiples of 32 bytes up to 2 KB) and per
// thread; larger requests go straight to the heap.
//   void* p = BlockPool::Allocate(sizeof(Frame));  ...  BlockPool::Free(p, sizeof(Frame));
//   std::allocate_shared<State>(PoolAllocator<State>{});
// `TopUp` (outside play) adds free blocks up to each class's busiest moment so far.
// Does not do: give memory back to the system (a class holds what was live at once and
// what TopUp added), or free a block on another thread than the one that will reuse it
// cheaply (a block freed elsewhere simply joins that thread's list).
#pragma once

#include <cstddef>
#include <new>

namespace engine {

class BlockPool {
 public:
  static constexpr std::size_t kGranule = 32;
  static constexpr std::size_t kLargest = 2048;

  [[nodiscard]] static void* Allocate(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    const std::size_t k = ClassOf(bytes);
    Class& c = Classes()[k];
    if (++c.inUse > c.peak) c.peak = c.inUse;
    if (Node* n = c.head) {
      c.head = n->next;
      --c.free;
      return n;
    }
    return ::operator new(RoundUp(bytes));
  }
  // `bytes` as given to Allocate.
  static void Free(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes > kLargest) {
      ::operator delete(p);
      return;
    }
    Class& c = Classes()[ClassOf(bytes)];
    auto* n = static_cast<Node*>(p);
    n->next = c.head;
    c.head = n;
    --c.inUse;  // below 0 on a thread that frees what another allocated
    ++c.free;
  }

  // For a moment outside play (a round starting): gives each size class of this thread as
  // many free blocks as it ever had in use at once, so play can go to twice its busiest
  // moment so far (more routines, effects or callbacks than a round before) from blocks
  // that exist.
  static void TopUp() {
    for (std::size_t k = 0; k < kClasses; ++k) {
      Class& c = Classes()[k];
      while (c.free < c.peak) {
        auto* n = static_cast<Node*>(::operator new((k + 1) * kGranule));
        n->next = c.head;
        c.head = n;
        ++c.free;
      }
    }
  }
  // This thread's free blocks of the class of `bytes`, and the most of them in use at once.
  [[nodiscard]] static long FreeBlocks(std::size_t bytes) { return Classes()[ClassOf(bytes)].free; }
  [[nodiscard]] static long PeakInUse(std::size_t bytes) { return Classes()[ClassOf(bytes)].peak; }

 private:
  struct Node {
    Node* next;
  };
  static constexpr std::size_t kClasses = kLargest / kGranule;
  static constexpr std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGranule; }
  static constexpr std::size_t RoundUp(std::size_t bytes) { return (ClassOf(bytes) + 1) * kGranule; }
  struct Class {
    Node* head = nullptr;
    long free = 0, inUse = 0, peak = 0;
  };
  static Class* Classes() {
    thread_local Class classes[kClasses] = {};
    return classes;
  }
};

// Standard allocator over BlockPool, for containers and allocate_shared.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
  [[nodiscard]] T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine
