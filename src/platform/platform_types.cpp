/*
 * Makes the vibration settings type known to the engine's asset registry.
 */
#include "platform/platform_types.h"

#include "engine/core/registry.h"
#include "platform/vibration.h"

namespace platform {

void RegisterPlatformTypes() { engine::AssetRegistry::Register<GkVibrationSettings>(); }

}  // namespace platform
