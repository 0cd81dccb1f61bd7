// Registers the platform layer's component and asset types (call once at start-up), and
// its start-up hooks (once per process).
//   platform::RegisterPlatformTypes();
//   platform::AddPlatformStartupHooks();   // the "Mediation" page, the texture manager
// Does not do: install a Java bridge (the app installs the desktop stand-ins or a real one).
#pragma once

namespace platform {
void RegisterPlatformTypes();
void AddPlatformStartupHooks();
}  // namespace platform
