// The hand-off from other threads (Java callbacks, web answers) to the main thread: the
// engine's locked queue, drained at the start of every frame; optionally then delayed by
// the scheduler.
//   MainThread queue = MainThread::Current();          // on the main thread, once
//   queue.Post([=] { manager->OnAnswer(text); });      // from any thread
//   queue.PostDelayed(0.5f, [=] { ... });              // runs 0.5 s (unscaled) after it arrives
// The handle keeps the runtime it was made for, so worker threads never read the current
// runtime. The runtime must outlive the threads that post into it.
// Does not do: cancellation, or posting back to other threads.
#pragma once

#include <functional>

#include "engine/core/runtime.h"

namespace foundation {

class MainThread {
 public:
  explicit MainThread(engine::Runtime& runtime) : rt(&runtime) {}
  // The queue of the current runtime; call on the main thread.
  [[nodiscard]] static MainThread Current() { return MainThread(engine::Runtime::Current()); }

  // Thread-safe: `fn` runs on the main thread at the start of the next frame.
  void Post(std::function<void()> fn) const { rt->Post(std::move(fn)); }
  // Thread-safe: once on the main thread, `fn` goes to the scheduler as a one-shot task of
  // `delaySeconds` (unscaled time when asked), owned by the scheduler itself.
  void PostDelayed(float delaySeconds, std::function<void()> fn, bool unscaled = true) const;

 private:
  engine::Runtime* rt;
};

}  // namespace foundation
