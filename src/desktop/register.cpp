#include "desktop/register.h"

#include "desktop/ad_overlay.h"
#include "desktop/camera_shake.h"
#include "desktop/mediation_banner.h"
#include "desktop/mediation_stand_in.h"
#include "desktop/offerwall_overlay.h"
#include "desktop/library_page.h"
#include "desktop/splash_view.h"
#include "engine/core/registry.h"

namespace desktop {

// Types are listed by hand: a new desktop component is not registered by this call until it has a
// line here.
void RegisterDesktopTypes() {
  engine::ComponentRegistry::Register<AdOverlay>();
  engine::ComponentRegistry::Register<AdBanner>();
  engine::ComponentRegistry::Register<CameraShake>();
  engine::ComponentRegistry::Register<LibraryDebugPage>();
  engine::ComponentRegistry::Register<SplashView>();
  engine::ComponentRegistry::Register<MediationBanner>();
  engine::ComponentRegistry::Register<OfferwallOverlay>();
  engine::ComponentRegistry::Register<StandInTicker>();
}

}  // namespace desktop
