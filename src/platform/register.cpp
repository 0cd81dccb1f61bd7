#include "platform/register.h"

#include "engine/core/registry.h"
#include "platform/vibration.h"

namespace platform {

void RegisterPlatformTypes() { engine::AssetRegistry::Register<GkVibrationSettings>(); }

}  // namespace platform
