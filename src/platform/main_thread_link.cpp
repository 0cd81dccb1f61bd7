/*
 * Lets other threads queue work for a runtime through a small state that the runtime's module and
 * its links share; when the module ends it clears the runtime pointer, and Post answers false from
 * then on.
 */
#include "platform/main_thread_link.h"

namespace platform {

namespace {
// Cuts the link when the runtime ends its modules.
struct LinkModule {
  std::shared_ptr<MainThreadLink::State> state = std::make_shared<MainThreadLink::State>();
  LinkModule() = default;
  LinkModule(const LinkModule&) = delete;
  LinkModule& operator=(const LinkModule&) = delete;
  ~LinkModule() {
    std::lock_guard lock(state->mutex);
    state->runtime = nullptr;
  }
};
}  // namespace

MainThreadLink MainThreadLink::Current() {
  engine::Runtime& rt = engine::Runtime::Current();
  auto& m = rt.Module<LinkModule>();
  {
    std::lock_guard lock(m.state->mutex);
    m.state->runtime = &rt;
  }
  return MainThreadLink(m.state);
}

bool MainThreadLink::Post(std::function<void()> fn) const {
  if (!state) return false;
  // The lock is held through the runtime's own Post, so the module's destructor cannot clear the
  // pointer between the test and the use.
  std::lock_guard lock(state->mutex);
  if (!state->runtime) return false;
  state->runtime->Post(std::move(fn));
  return true;
}

}  // namespace platform
