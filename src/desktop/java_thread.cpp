/*
 * Runs queued functions one at a time, in posting order, on a thread of its own. Post and the
 * destructor change the shared state under the mutex and then wake Run.
 */
#include "desktop/java_thread.h"

#include "engine/core/log.h"

namespace desktop {

JavaThread::JavaThread(std::string o, bool finish) : owner(std::move(o)), finishQueued(finish) {
  thread = std::thread([this] { Run(); });
}

JavaThread::~JavaThread() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  thread.join();
}

void JavaThread::Post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(fn));
  }
  wake.notify_all();
}

void JavaThread::Callback(const platform::JavaProxyPtr& callback, platform::JavaArgs args) {
  if (!callback) return;
  Post([callback, args = std::move(args), who = owner] {
    if (!callback->Invoke("OnCallback", args)) engine::Log::Warning(who + ": a callback refused its arguments");
  });
}

bool JavaThread::WaitIdle(int timeoutMs) {
  std::unique_lock lock(mutex);
  return idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return queue.empty() && !busy; });
}

void JavaThread::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || !queue.empty(); });
    // Without finishQueued a stop leaves at once; with it, the loop goes on until the queue is
    // empty.
    if (stopping && (!finishQueued || queue.empty())) break;
    std::function<void()> fn = std::move(queue.front());
    queue.pop_front();
    busy = true;
    // Unlocked while `fn` runs so that it can Post without deadlock; `busy` keeps WaitIdle waiting
    // for the function already taken off the queue.
    lock.unlock();
    fn();
    lock.lock();
    busy = false;
    if (queue.empty()) idle.notify_all();
  }
}

}  // namespace desktop
