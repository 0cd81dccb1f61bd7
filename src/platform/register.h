// Registers the platform layer's component and asset types (call once at start-up).
//   platform::RegisterPlatformTypes();
// Does not do: install a Java bridge (the app installs the desktop stand-ins or a real one).
#pragma once

namespace platform {
void RegisterPlatformTypes();
}
