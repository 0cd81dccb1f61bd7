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

// A class that once had n blocks in use holds n free ones after a top-up, however many came
// back since: a moment as busy again takes existing blocks, not new ones.
TEST(BlockPoolTest, ATopUpLeavesAsManyFreeBlocksAsTheClassEverHadInUse) {
  constexpr std::size_t kBytes = 1700;
  std::vector<void*> held;
  // Every free block of the class and three more in use.
  const long n = BlockPool::FreeBlocks(kBytes) + 3;
  for (long i = 0; i < n; ++i) held.push_back(BlockPool::Allocate(kBytes));
  EXPECT_EQ(BlockPool::FreeBlocks(kBytes), 0);
  const long peak = BlockPool::PeakInUse(kBytes);
  EXPECT_GE(peak, n);
  BlockPool::Free(held.back(), kBytes);
  held.pop_back();
  BlockPool::TopUp();
  EXPECT_EQ(BlockPool::FreeBlocks(kBytes), peak);
  BlockPool::TopUp();
  EXPECT_EQ(BlockPool::FreeBlocks(kBytes), peak) << "a second top-up adds nothing";
  for (long i = 0; i < peak; ++i) held.push_back(BlockPool::Allocate(kBytes));
  EXPECT_EQ(BlockPool::FreeBlocks(kBytes), 0);
  EXPECT_GE(BlockPool::PeakInUse(kBytes), n - 1 + peak);
  for (void* p : held) BlockPool::Free(p, kBytes);
}

}  // namespace
