#include "foundation/main_thread.h"

#include "foundation/scheduler.h"

namespace foundation {

namespace {
// Cuts every handle of a runtime when the runtime ends its modules.
struct MainThreadModule {
  std::shared_ptr<MainThread::State> state = std::make_shared<MainThread::State>();
  MainThreadModule() = default;
  MainThreadModule(const MainThreadModule&) = delete;
  MainThreadModule& operator=(const MainThreadModule&) = delete;
  ~MainThreadModule() {
    std::lock_guard lock(state->mutex);
    state->runtime = nullptr;
  }
};
}  // namespace

MainThread MainThread::Current() {
  engine::Runtime& rt = engine::Runtime::Current();
  auto& m = rt.Module<MainThreadModule>();
  {
    std::lock_guard lock(m.state->mutex);
    m.state->runtime = &rt;
  }
  return MainThread(m.state);
}

bool MainThread::Post(std::function<void()> fn) const {
  if (!state) return false;
  std::lock_guard lock(state->mutex);
  if (!state->runtime) return false;
  state->runtime->Post(std::move(fn));
  return true;
}

bool MainThread::PostDelayed(float delaySeconds, std::function<void()> fn, bool unscaled) const {
  return Post([delaySeconds, unscaled, fn = std::move(fn)]() mutable {
    Scheduler* s = Scheduler::Instance();
    if (!s) {
      // The scheduler was released (the run is ending): deliver now rather than never.
      fn();
      return;
    }
    s->CallMethodWithDelay(s, Action<>(std::move(fn)), delaySeconds, unscaled);
  });
}

}  // namespace foundation
