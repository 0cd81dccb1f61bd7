// Registers the desktop stand-ins' components (the ad overlay and banner, the camera shake
// that stands in for vibration). Idempotent.
//   desktop::RegisterDesktopTypes();   // from game::RegisterAllTypes
// Does not do: install the stand-ins (InstallDesktopStandIns does).
#pragma once

namespace desktop {

void RegisterDesktopTypes();

}  // namespace desktop
