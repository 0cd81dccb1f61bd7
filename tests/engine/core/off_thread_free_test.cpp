/*
 * Checks which blocks FreeOffThread hands to the worker module and which it frees on the spot. The
 * caller's vector loses its storage on both paths, so where a runtime exists the tests tell them
 * apart by whether TryModule finds an OffThreadFree.
 */
#include "engine/core/off_thread_free.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/runtime.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

std::vector<std::uint8_t> Block(std::size_t bytes) { return std::vector<std::uint8_t>(bytes, 7); }

TEST(OffThreadFree, ALargeBlockGoesToTheWorkerAndIsFreedThere) {
  Runtime rt(pinata_testing::TestOptions());
  auto block = Block(OffThreadFree::kMinBytes);
  FreeOffThread(block);
  EXPECT_TRUE(block.empty());
  EXPECT_EQ(block.capacity(), 0u);
  auto* worker = rt.TryModule<OffThreadFree>();
  ASSERT_NE(worker, nullptr);
  // The free happens on another thread, so the count can be relied on only once the worker is
  // idle.
  worker->WaitIdle();
  EXPECT_EQ(worker->Freed(), 1u);
}

// Freed at once, without a worker: where handing over is not worth it or not safe.
TEST(OffThreadFree, SmallBlocksAndBlocksFromOtherThreadsAreFreedAtOnce) {
  Runtime rt(pinata_testing::TestOptions());
  // One byte under the limit. A block of exactly kMinBytes goes to the worker, so the limit is
  // inclusive.
  auto small = Block(OffThreadFree::kMinBytes - 1);
  FreeOffThread(small);
  EXPECT_EQ(small.capacity(), 0u);
  std::thread other([] {
    auto block = Block(OffThreadFree::kMinBytes);
    FreeOffThread(block);
    EXPECT_EQ(block.capacity(), 0u);
  });
  other.join();
  EXPECT_EQ(rt.TryModule<OffThreadFree>(), nullptr);
}

TEST(OffThreadFree, WithoutARuntimeABlockIsFreedAtOnce) {
  auto block = Block(OffThreadFree::kMinBytes);
  FreeOffThread(block);
  EXPECT_EQ(block.capacity(), 0u);
}

}  // namespace
