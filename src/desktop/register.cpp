#include "desktop/register.h"

#include "desktop/ad_overlay.h"
#include "desktop/camera_shake.h"
#include "engine/core/registry.h"

namespace desktop {

void RegisterDesktopTypes() {
  engine::ComponentRegistry::Register<AdOverlay>();
  engine::ComponentRegistry::Register<AdBanner>();
  engine::ComponentRegistry::Register<CameraShake>();
}

}  // namespace desktop
