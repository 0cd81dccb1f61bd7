#include "game/progress/lifecycle_link.h"

#include "engine/core/runtime.h"

namespace game {
namespace {

struct UnboundEvents {
  engine::Event<bool> focus;
  engine::Event<> quit;
};

// Accessors of the flow's events: code, not state, so one pair serves every runtime.
LifecycleLink::FocusSource focusSource = nullptr;
LifecycleLink::QuitSource quitSource = nullptr;

}  // namespace

void LifecycleLink::Bind(FocusSource focus, QuitSource quit) {
  focusSource = focus;
  quitSource = quit;
}

engine::Event<bool>& LifecycleLink::OnGameFocus() {
  return focusSource ? focusSource() : engine::Runtime::Current().Module<UnboundEvents>().focus;
}

engine::Event<>& LifecycleLink::OnGameQuit() {
  return quitSource ? quitSource() : engine::Runtime::Current().Module<UnboundEvents>().quit;
}

}  // namespace game
