// The application's focus and quit events as the progress modules (offline bank,
// reminders) subscribe to them. The lifecycle runner lives in the flow layer, above this
// one, so the flow binds its events here when its types are registered.
//   LifecycleLink::OnGameFocus().Subscribe([](bool focus) { if (!focus) Stamp(); });
// Unbound (progress tests without the flow), the link offers events of its own in the
// runtime that only tests raise. Binding stores two function pointers, no game state.
// Does not do: raise anything itself.
#pragma once

#include "engine/core/event.h"

namespace game {

class LifecycleLink {
 public:
  using FocusSource = engine::Event<bool>& (*)();
  using QuitSource = engine::Event<>& (*)();

  // Called once by the flow layer's registration; later calls replace the sources.
  static void Bind(FocusSource focus, QuitSource quit);
  // Raised on every focus change (true: has focus).
  [[nodiscard]] static engine::Event<bool>& OnGameFocus();
  // Raised when the application quits normally.
  [[nodiscard]] static engine::Event<>& OnGameQuit();
};

}  // namespace game
