// Large buffers freed on a worker thread instead of the frame's. Blocks of 256 KB and more
// get mappings of their own (runtime.cpp), so freeing one hands its pages back to the
// system: about a millisecond of kernel time for a level's decoded pictures, paid in the
// frame that lets them go. Handed here, the runtime's worker pays it.
//   engine::FreeOffThread(std::move(image.rgba));  // `image.rgba` is empty afterwards
// A smaller buffer, one handed over on another thread than the runtime's, with no runtime or
// while the runtime is going, is freed at once on the calling thread.
// Does not do: destroy objects (only plain bytes move, so no destructor of ours runs there).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class OffThreadFree {
 public:
  // Buffers below this are freed where they are (the allocator keeps them, cheaply).
  static constexpr std::size_t kMinBytes = 256 * 1024;

  OffThreadFree() = default;
  ~OffThreadFree();  // frees what is still queued, then joins the worker
  OffThreadFree(const OffThreadFree&) = delete;
  OffThreadFree& operator=(const OffThreadFree&) = delete;

  // Queues `block` (left empty) for the worker, which starts with the first one.
  void Push(std::vector<std::uint8_t>&& block);
  // Blocks until the worker has freed everything queued (tests).
  void WaitIdle();
  // Blocks the worker has freed so far.
  [[nodiscard]] std::size_t Freed();

 private:
  void Run();

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::vector<std::uint8_t>> queue;
  std::size_t freed = 0;
  bool busy = false;
  bool stop = false;
  std::thread worker;
};

// Frees `block` (left empty) on the current runtime's worker when that is worth it and safe,
// else at once.
void FreeOffThread(std::vector<std::uint8_t>& block);

}  // namespace engine
