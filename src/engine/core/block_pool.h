// Recycled memory blocks for what play makes and drops every frame (routine frames and
// their states, event lists): after the first frames of a round nothing here reaches
// malloc again. Blocks are kept per size class (multiples of 32 bytes up to 2 KB) and per
// thread; larger requests go straight to the heap.
//   void* p = BlockPool::Allocate(sizeof(Frame));  ...  BlockPool::Free(p, sizeof(Frame));
//   std::allocate_shared<State>(PoolAllocator<State>{});
// Does not do: give memory back to the system (a class holds at most what was live at
// once), or free a block on another thread than the one that will reuse it cheaply (a
// block freed elsewhere simply joins that thread's list).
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
    Node*& head = Heads()[ClassOf(bytes)];
    if (Node* n = head) {
      head = n->next;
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
    Node*& head = Heads()[ClassOf(bytes)];
    auto* n = static_cast<Node*>(p);
    n->next = head;
    head = n;
  }

 private:
  struct Node {
    Node* next;
  };
  static constexpr std::size_t kClasses = kLargest / kGranule;
  static constexpr std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGranule; }
  static constexpr std::size_t RoundUp(std::size_t bytes) { return (ClassOf(bytes) + 1) * kGranule; }
  static Node** Heads() {
    thread_local Node* heads[kClasses] = {};
    return heads;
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
