#include "foundation/main_thread.h"

#include "foundation/scheduler.h"

namespace foundation {

void MainThread::PostDelayed(float delaySeconds, std::function<void()> fn, bool unscaled) const {
  rt->Post([delaySeconds, unscaled, fn = std::move(fn)]() mutable {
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
