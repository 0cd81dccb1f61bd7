/*
 * Tells the engine which platform types exist and what to run at start-up. Settings classes go to
 * the asset registry and the two components to the component registry; the hooks are only stored
 * here and run later by the application.
 */
#include "platform/register.h"

#include "engine/core/application.h"
#include "engine/core/registry.h"
#include "platform/device_managers.h"
#include "platform/firebase_settings.h"
#include "platform/gk_admob.h"
#include "platform/gk_ironsource.h"
#include "platform/gk_local_notifications.h"
#include "platform/mediation_debug_page.h"
#include "platform/privacy.h"
#include "platform/promo_fetch.h"
#include "platform/social/gk_social_gpgs.h"
#include "platform/splash.h"
#include "platform/vibration.h"

namespace platform {

void RegisterPlatformTypes() {
  engine::AssetRegistry::Register<GkVibrationSettings>();
  engine::AssetRegistry::Register<GkIronSourceSettings>();
  engine::AssetRegistry::Register<GkAdmobSettings>();
  engine::AssetRegistry::Register<GkPromoFetchSettings>();
  engine::AssetRegistry::Register<GkGPGSSettings>();
  engine::AssetRegistry::Register<GkNotificationSettings>();
  engine::AssetRegistry::Register<GkPrivacySettings>();
  engine::AssetRegistry::Register<GkFirebaseSettings>();
  engine::AssetRegistry::Register<GkSplashSettings>();
  engine::ComponentRegistry::Register<MediationDebugPage>();
  engine::ComponentRegistry::Register<GkInternetReachabilityManager>();
}

// There is no guard against a second call, which would add both hooks again. The page's hook is
// added in every build; EnsureCreated decides when it runs whether a page is made.
void AddPlatformStartupHooks() {
  engine::Application::AddStartupHook([] { MediationDebugPage::EnsureCreated(); });
  engine::Application::AddStartupHook([] { GkTextureManager::RuntimeInitialize(); });
}

}  // namespace platform
