// Frame-stepped routines on C++20 coroutines.
//   Routine Magazine() { for (int i = 0; i < 5; ++i) { Fire(); co_await WaitForSeconds(rate); } }
//   StartCoroutine(this, Magazine());
// A routine runs until its first wait at once, then resumes after Update of the frame its
// wait ends in. It ends with its owner: when the owner's object is destroyed or deactivated
// (disabling the behaviour alone does not stop it). `co_await` on another Routine runs it
// nested and resumes when it finishes.
// Does not do: return values, or waiting on a routine owned by someone else.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/object.h"

namespace engine {

class Routine;

enum class WaitKind { None, NextFrame, ScaledSeconds, UnscaledSeconds, Until, Nested };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  long long frame = 0;  // frame in which the wait began
  double until = 0.0;   // clock value at which it ends
  std::function<bool()> predicate;
};

// One running routine: a stack of coroutine frames (nested routines on top) and its wait.
struct RoutineState {
  std::vector<std::coroutine_handle<>, PoolAllocator<std::coroutine_handle<>>> stack;
  RoutineWait wait;
  Behaviour* owner = nullptr;
  std::shared_ptr<ObjectLife> ownerLife;
  bool finished = false;
  bool running = false;          // inside resume: cancelling must wait until it returns
  bool cancelRequested = false;
  ~RoutineState();
  void Cancel();
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    // Frames come from recycled blocks: routines start and end all through play.
    static void* operator new(std::size_t bytes) { return BlockPool::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { BlockPool::Free(p, bytes); }
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
  Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the frame over (to the runner or to a nesting parent).
  std::coroutine_handle<promise_type> Release() {
    auto h = handle;
    handle = {};
    return h;
  }
  [[nodiscard]] bool Valid() const { return static_cast<bool>(handle); }

  // co_await child: runs the child nested inside the awaiting routine.
  struct NestedAwaiter {
    std::coroutine_handle<promise_type> child;
    bool await_ready() const noexcept { return !child; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent);
    void await_resume() const noexcept {}
  };
  NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

 private:
  std::coroutine_handle<promise_type> handle;
};

// Handle to a started routine; empty once it ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state(std::move(s)) {}
  [[nodiscard]] bool Running() const {
    auto s = state.lock();
    return s && !s->finished;
  }
  void Stop();

 private:
  std::weak_ptr<RoutineState> state;
};

namespace detail {
RoutineState* CurrentState(std::coroutine_handle<> h);
void SetWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait w);
void BeginWait(RoutineWait& w, WaitKind kind, double seconds);
}  // namespace detail

struct WaitAwaiterBase {
  WaitKind kind;
  double seconds = 0.0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineWait w;
    detail::BeginWait(w, kind, seconds);
    w.predicate = std::move(predicate);
    detail::SetWait(h, std::move(w));
  }
  void await_resume() const noexcept {}
};

// The frame after this one.
inline WaitAwaiterBase NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
// Seconds of scaled game time; a time scale of 0 waits forever.
inline WaitAwaiterBase WaitForSeconds(double seconds) { return {WaitKind::ScaledSeconds, seconds, {}}; }
// Seconds of unscaled time.
inline WaitAwaiterBase WaitForSecondsRealtime(double seconds) { return {WaitKind::UnscaledSeconds, seconds, {}}; }
// Checked once per frame, first in the frame after the wait begins.
inline WaitAwaiterBase WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0.0, std::move(condition)};
}

template <class P>
void Routine::NestedAwaiter::await_suspend(std::coroutine_handle<P> parent) {
  RoutineState* s = parent.promise().state;
  child.promise().state = s;
  s->stack.push_back(child);
  s->wait = RoutineWait{};
  s->wait.kind = WaitKind::Nested;
}

// Starts `routine` on `owner`; runs its first step now. An inactive owner ends it at once.
RoutineHandle StartCoroutine(Behaviour* owner, Routine routine);
void StopCoroutine(RoutineHandle& handle);

// Resumes every routine whose wait is over; called by the scene once per frame.
void StepRoutines(Scene& scene);

}  // namespace engine
