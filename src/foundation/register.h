// Registers the foundation's component and asset types (scheduler, debug overlay, pools,
// localisation and its text-file loaders) so that templates and scenes can name them, and
// its start-up hook.
//   foundation::RegisterFoundationTypes();    // idempotent; tests call it too
//   foundation::AddFoundationStartupHooks();  // once per process, by the app
#pragma once

namespace foundation {

void RegisterFoundationTypes();
// A start-up hook that makes the debug overlay switch (CustomGUI) in debug runtimes.
void AddFoundationStartupHooks();

}  // namespace foundation
