/*
 * Collects byte buffers in a mutex-guarded queue that one worker thread, started by the first
 * push, swaps out and destroys with the lock released. One condition variable carries every signal
 * (new work, stopping, batch done), so each waiter rechecks its own predicate. FreeOffThread
 * chooses between this queue and freeing on the spot.
 */
#include "engine/core/off_thread_free.h"

#include "engine/core/runtime.h"

namespace engine {

OffThreadFree::~OffThreadFree() {
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  if (worker.joinable()) worker.join();
  queue.clear();
}

void OffThreadFree::Push(std::vector<std::uint8_t>&& block) {
  std::vector<std::uint8_t> taken;
  taken.swap(block);
  std::lock_guard lock(mutex);
  queue.push_back(std::move(taken));
  if (!worker.joinable()) worker = std::thread([this] { Run(); });
  changed.notify_all();
}

void OffThreadFree::Run() {
  std::unique_lock lock(mutex);
  while (true) {
    changed.wait(lock, [&] { return stop || !queue.empty(); });
    if (queue.empty()) return;  // stopping with nothing left
    std::vector<std::vector<std::uint8_t>> batch;
    batch.swap(queue);
    // Set under the same lock that empties the queue, otherwise WaitIdle could see an empty queue
    // while the batch is still being freed.
    busy = true;
    lock.unlock();
    const std::size_t n = batch.size();
    batch.clear();
    batch.shrink_to_fit();
    lock.lock();
    busy = false;
    freed += n;
    changed.notify_all();
  }
}

void OffThreadFree::WaitIdle() {
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return queue.empty() && !busy; });
}

std::size_t OffThreadFree::Freed() {
  std::lock_guard lock(mutex);
  return freed;
}

void FreeOffThread(std::vector<std::uint8_t>& block) {
  Runtime* rt = Runtime::CurrentOrNull();
  // Capacity counts here, not size: a cleared vector still holds its whole buffer.
  if (block.capacity() >= OffThreadFree::kMinBytes && rt && rt->OnOwnThread() && !rt->Closing()) {
    rt->Module<OffThreadFree>().Push(std::move(block));
    return;
  }
  // Not `block = {}`: that assigns an empty list and keeps the buffer.
  std::vector<std::uint8_t>().swap(block);
}

}  // namespace engine
