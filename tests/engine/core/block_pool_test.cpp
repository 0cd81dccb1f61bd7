#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using engine::BlockPool;
using engine::PoolAllocator;

TEST(BlockPoolTest, AFreedBlockComesBackForTheSameSizeClassOnly) {
  void* a = BlockPool::Allocate(40);
  BlockPool::Free(a, 40);
  void* other = BlockPool::Allocate(200);  // another class must not take it
  EXPECT_NE(other, a);
  void* again = BlockPool::Allocate(64);  // 40 and 64 share the 33..64 class
  EXPECT_EQ(again, a);
  BlockPool::Free(again, 64);
  BlockPool::Free(other, 200);
}

TEST(BlockPoolTest, BlocksAreAlignedAndLargeRequestsPassThrough) {
  std::vector<void*> blocks;
  for (std::size_t bytes : {1u, 31u, 33u, 1000u, 2048u, 2049u, 100000u}) {
    void* p = BlockPool::Allocate(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << bytes;
    static_cast<unsigned char*>(p)[bytes - 1] = 1;  // the whole request is usable
    BlockPool::Free(p, bytes);
  }
}

TEST(BlockPoolTest, SharedObjectsAndContainersLiveAndDieThroughTheAllocator) {
  struct Counted {
    int* live;
    explicit Counted(int* l) : live(l) { ++*live; }
    ~Counted() { --*live; }
  };
  int live = 0;
  {
    auto p = std::allocate_shared<Counted>(PoolAllocator<Counted>{}, &live);
    std::vector<int, PoolAllocator<int>> v;
    for (int i = 0; i < 1000; ++i) v.push_back(i);  // grows past the largest class
    EXPECT_EQ(v[999], 999);
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

}  // namespace
