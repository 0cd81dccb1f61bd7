// The one hand-off from other threads (Java callbacks, web answers, stand-ins' own threads)
// to the main thread: the engine's locked queue, drained at the start of every frame;
// optionally then delayed by the scheduler.
//   MainThread queue = MainThread::Current();          // on the main thread, once
//   queue.Post([=] { manager->OnAnswer(text); });      // from any thread
//   queue.PostDelayed(0.5f, [=] { ... });              // runs 0.5 s (unscaled) after it arrives
// The handle is guarded: Java and worker threads may keep it longer than the runtime that
// made it, and posting after that runtime has ended drops the work (Post returns false)
// instead of touching a dead runtime. Worker threads never read the current runtime.
// Does not do: cancellation, or posting back to other threads.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/runtime.h"

namespace foundation {

class MainThread {
 public:
  MainThread() = default;  // no runtime: every post is dropped
  // The queue of the current runtime; call on the main thread.
  [[nodiscard]] static MainThread Current();

  // Thread-safe: `fn` runs on the main thread at the start of the next frame. False (and
  // `fn` dropped) when the runtime has ended or the handle has none.
  bool Post(std::function<void()> fn) const;
  // Thread-safe: once on the main thread, `fn` goes to the scheduler as a one-shot task of
  // `delaySeconds` (unscaled time when asked), owned by the scheduler itself.
  bool PostDelayed(float delaySeconds, std::function<void()> fn, bool unscaled = true) const;
  [[nodiscard]] bool Valid() const { return static_cast<bool>(state); }

  struct State {
    std::mutex mutex;
    engine::Runtime* runtime = nullptr;
  };

 private:
  explicit MainThread(std::shared_ptr<State> s) : state(std::move(s)) {}
  std::shared_ptr<State> state;
};

}  // namespace foundation
